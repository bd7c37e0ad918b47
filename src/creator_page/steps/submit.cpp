#include "creator_page/steps/submit.h"

#include <ranges>
#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/page_state.h"
#include "creator_page/steps/post_readback.h"
#include "creator_page/steps/video_upload.h"
#include "creator_page/steps/wait_progress.h"

namespace vantelo::creator_page {
namespace {

const QString SUBMIT_STAGE = "提交发布";
// A card in one of these states is the page's own view of a post on its way, which the server may still refuse.
const QStringList POSTING_STATES = {"发布中", "上传中", "处理中", "转码中", "提交中", "排队中"};
const QStringList REFUSED_STATES = {"发布失败", "上传失败", "提交失败"};
// States that the server gives a work it holds.
const QStringList HELD_STATES = {"审核中", "已发布", "未通过", "仅自己可见", "好友可见", "私密"};
// A refusal may follow a first answer closely: a held state must stay for this long.
constexpr Seconds HELD_FOR = 2s;
const Locator WORKS_LIST_SIGNS[] = {Locator::class_prefix("card-head-"), Locator::text("导出数据")};

// The form's own button, the last of its action area; a "发布" of the header or of a menu elsewhere submits nothing.
std::optional<Element> enabled_publish_button(const StepContext& step) {
    const auto buttons = of_upload_form(visible_exact_text(step.page, "发布", 0.5s));
    for (const Element& button : buttons | std::views::reverse) {
        if (element_is_enabled(button)) return button;
    }
    return std::nullopt;
}

struct WorkState {
    QString state;
    QString after;
};

std::optional<WorkState> new_work_state(const StepContext& step) {
    static const auto READ = page_script("scripts/new_work_state.js");
    Json read;
    if (!succeeds([&] { read = step.page.run(READ, Json(POSTING_STATES + REFUSED_STATES + HELD_STATES)); }) ||
        !is_truthy(member(read, "found"))) {
        return std::nullopt;
    }
    return WorkState{to_text(member(read, "state")), to_text(member(read, "after"))};
}

bool shows_works_list(const StepContext& step) {
    return std::ranges::any_of(WORKS_LIST_SIGNS,
                               [&](const Locator& sign) { return last_visible(step.page, sign, 0.3s).has_value(); });
}

// Answers whether the new work's card shows the post as held by the site for long enough; throws on a refusal.
// Nothing when the list shows no card state that it knows.
std::optional<bool> held_by_site(const StepContext& step, std::optional<Seconds>& held_since, QString& shown) {
    const auto work = new_work_state(step);
    if (!work) return std::nullopt;
    shown = work->state;
    if (REFUSED_STATES.contains(work->state)) {
        throw StepFailure(
            fmt("发布页校验失败：新作品显示“{}”：{}", work->state, first_non_empty({work->after, "页面没有给出原因"})));
    }
    if (POSTING_STATES.contains(work->state)) {
        held_since.reset();
        return false;
    }
    if (!held_since) held_since = step.clock().monotonic();
    return step.clock().monotonic() - *held_since >= HELD_FOR;
}

bool on_works_list(const PageState& state, bool signs) {
    return state.analysis.kind == PageKind::ManagePage || signs || state.analysis.url.contains("/content/manage");
}

void submit_publish_once(const StepContext& step, SubmitGuard& guard, const QString& media_path) {
    detect_publish_blocker(read_page(step));
    const auto button = step.poll(10s, 0.5s, [&] { return enabled_publish_button(step); });
    if (!button) throw StepFailure("发布提交失败：提交前复核通过，但 10 秒内没有可点击的“发布”按钮");

    step.check_stop();
    // The claim is never given back: a click that seems to fail may still have reached the page.
    if (!guard.claim_publish_click(media_path)) {
        throw StepFailure("发布提交已拦截：本账号会话中该素材已经点击过发布；为避免重复作品，本行不会再次提交");
    }
    // Noted while the button is held down: on disk before the release, which is what the page acts on. A click that
    // fails may have been half made, and counts as sent.
    bool noted = false;
    const auto note_sent = [&] {
        if (!std::exchange(noted, true)) guard.note_click_sent();
    };
    try {
        real_click(*button, note_sent);
    } catch (const browser::BrowserError& error) {
        note_sent();
        throw StepFailure("发布提交失败：发布按钮点击失败：" + error.message());
    }
    note_sent();
    step.log("已点击发布一次，正在等待抖音返回提交结果");
    step.pause(1s);
    const PageState state = read_page(step);
    // A works list that the page shows at once may already carry the site's refusal, and its reason.
    if (on_works_list(state, shows_works_list(step))) {
        std::optional<Seconds> held_since;
        QString shown;
        held_by_site(step, held_since, shown);
    }
    detect_publish_blocker(state);
}

}  // namespace

void submit_video_publish(const StepContext& step, SubmitGuard& guard, const QString& media_path) {
    step.set_stage(SUBMIT_STAGE);
    verify_post_before_click(step);
    verify_video_before_submit(step, media_path);
    submit_publish_once(step, guard, media_path);
}

void submit_image_publish(const StepContext& step, SubmitGuard& guard, const QString& media_path) {
    step.set_stage(SUBMIT_STAGE);
    verify_post_before_click(step);
    submit_publish_once(step, guard, media_path);
}

void wait_video_publish_completion(const StepContext& step, Seconds limit) {
    step.set_stage("发布结果确认");
    QString address;
    QString last_state;
    std::optional<Seconds> held_since;
    const bool completed = step.poll(limit, 0.5s, [&] {
        const PageState state = read_page(step);
        address = state.analysis.url;
        const bool manage_page = state.analysis.kind == PageKind::ManagePage;
        const bool signs = shows_works_list(step);
        if (on_works_list(state, signs)) {
            if (const auto held = held_by_site(step, held_since, last_state)) {
                if (*held) {
                    step.log("发布提交后已进入作品管理页，新作品已由抖音接收");
                    return true;
                }
                detect_publish_blocker(state);
                return false;
            }
        }
        if (manage_page) {
            step.log("发布提交后已进入作品管理页");
            return true;
        }
        detect_publish_blocker(state);
        return signs;
    });
    if (completed) return;
    if (POSTING_STATES.contains(last_state)) {
        throw StepFailure(fmt("发布结果核验失败：点击发布后 {} 秒新作品仍显示“{}”，抖音尚未确认接收，不会重复点击发布",
                              whole_seconds(limit), last_state));
    }
    throw StepFailure(fmt("发布结果核验失败：点击发布后 {} 秒仍未进入作品管理页，不会重复点击发布；当前页面：{}",
                          whole_seconds(limit), first_non_empty({address, "无法读取"})));
}

}  // namespace vantelo::creator_page
