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
const Locator WORKS_LIST_SIGNS[] = {Locator::class_prefix("card-head-"), Locator::text("导出数据")};

std::optional<Element> enabled_publish_button(const StepContext& step) {
    const auto buttons = visible_exact_text(step.page, "发布", 0.5s);
    for (const Element& button : buttons | std::views::reverse) {
        if (element_is_enabled(button)) return button;
    }
    return std::nullopt;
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
    detect_publish_blocker(read_page(step));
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
    const bool completed = step.poll(limit, 0.5s, [&] {
        const PageState state = read_page(step);
        address = state.analysis.url;
        if (state.analysis.kind == PageKind::ManagePage) {
            step.log("发布提交后已进入作品管理页");
            return true;
        }
        detect_publish_blocker(state);
        return std::ranges::any_of(
            WORKS_LIST_SIGNS, [&](const Locator& sign) { return last_visible(step.page, sign, 0.3s).has_value(); });
    });
    if (completed) return;
    throw StepFailure(fmt("发布结果核验失败：点击发布后 {} 秒仍未进入作品管理页，不会重复点击发布；当前页面：{}",
                          whole_seconds(limit), first_non_empty({address, "无法读取"})));
}

}  // namespace vantelo::creator_page
