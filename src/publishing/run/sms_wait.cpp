#include "publishing/run/sms_wait.h"

#include "publishing/run/login.h"
#include "store/rules/publish_errors.h"

namespace vantelo::publishing {
namespace {

constexpr Seconds POLL = 250ms;
// How long one confirmation waits for a page with text before the operator is asked again.
constexpr Seconds READING_LIMIT = 15s;

// A closed window is unreadable too: the wait must still end with one of its events, or the other accounts stay held.
std::optional<PageText> try_reading(const RunContext& run) {
    try {
        return readable_page(run);
    } catch (const BrowserConnectionLost&) {
        return std::nullopt;
    }
}

void switch_to_visible_browser(const RunContext& run) {
    const auto page = try_reading(run);
    run.log("检测到短信验证，正在将同一账号 Profile、代理和调试端口切换为可视浏览器");
    run.session.open(false);
    run.session.navigate(page ? page->url : run.upload_page_url(), run.stop);
}

// What the page still asks for; empty once it shows something else.
QString remaining_demand(const RunContext& run, Seconds limit) {
    const Deadline deadline(run.clock, limit);
    do {
        if (const auto page = try_reading(run)) {
            const PageAnalysis analysis = analyze_creator_submission_page(page->url, page->body);
            return analysis.kind == PageKind::SecurityVerification ? analysis.marker : QString();
        }
    } while (!deadline.expired() && run.clock.sleep(POLL, run.stop));
    return "短信验证";
}

}  // namespace

SmsOutcome wait_for_sms_verification(const RunContext& run, const CurrentRow& row) {
    if (run.session.headless()) switch_to_visible_browser(run);

    Event& confirmation = *run.run_signals.verification_event;
    const Deadline deadline(run.clock, SMS_VERIFICATION_TIMEOUT_SECONDS);
    confirmation.clear();
    run.store.send(VerificationRequiredEvent{run.account_name(), row.id(), row.media_name(),
                                             run.clock.epoch() + deadline.remaining().count()});
    run.log("已保留可视浏览器当前验证页面；全部发布任务最多暂停 10 分钟。完成短信验证后请点击“已短信验证”");

    while (!deadline.expired() && !run.stop_requested()) {
        if (!run.clock.wait(confirmation, POLL)) continue;
        confirmation.clear();
        const QString demand = remaining_demand(run, std::min(READING_LIMIT, deadline.remaining()));
        if (run.stop_requested()) break;
        if (demand.isEmpty()) {
            run.store.send(VerificationResolvedEvent{run.account_name()});
            run.log(
                "短信验证已解除；保留当前可视浏览器进程，正在先核对当前视频是否已经提交；确认未提交后将优先重试本行");
            return SmsOutcome::Resolved;
        }
        run.store.send(VerificationStillRequiredEvent{run.account_name(), demand});
        run.log("当前页面仍显示“{}”；请完成验证后再次点击“已短信验证”", demand);
    }
    if (run.stop_requested()) return SmsOutcome::Stopped;

    run.store.send(VerificationTimeoutEvent{run.account_name()});
    run.log("10 分钟内未确认短信验证，已停止该账号全部任务");
    return SmsOutcome::Timeout;
}

}  // namespace vantelo::publishing
