#include "creator_page/steps/page_state.h"

#include "base/text.h"
#include "creator_page/elements.h"

namespace vantelo::creator_page {
namespace {

// The page moves on by itself after the publish click, and that is no lost connection.
Json probe_across_navigation(const StepContext& step) {
    static const auto PROBE = page_script("scripts/page_state.js");
    for (int attempts_left = 3;; --attempts_left) {
        try {
            return step.page.run(PROBE);
        } catch (const browser::ContextLostError&) {
            if (attempts_left == 0) throw;
            step.pause(0.25s);
        }
    }
}

}  // namespace

PageState creator_page_state(const StepContext& step) {
    try {
        const Json state = probe_across_navigation(step);
        const auto flag = [&](const char* key) { return is_truthy(member(state, key)); };
        const auto text = [&](const char* key) { return to_text(member(state, key)); };
        return {.analysis = analyze_creator_submission_page(text("url"), step.own_text.removed_from(text("body"))),
                .publish_enabled = flag("publishEnabled"),
                .editor_ready = flag("editorReady"),
                .empty_upload_visible = flag("emptyUploadVisible"),
                .media_attached = flag("mediaAttached"),
                .video_preview_ready = flag("videoPreviewReady"),
                .upload_activity_visible = flag("uploadActivityVisible"),
                .selected_file_count = to_int(member(state, "selectedFileCount")),
                .video_preview_count = to_int(member(state, "videoPreviewCount")),
                .upload_activity_text = text("uploadActivityText"),
                .upload_status_text = text("uploadStatusText")};
    } catch (const browser::BrowserError& error) {
        return {.browser_error = error.message()};
    }
}

PageState read_page(const StepContext& step) {
    PageState state = creator_page_state(step);
    if (!state.browser_error.isEmpty()) throw StepFailure("浏览器连接异常：" + state.browser_error);
    return state;
}

UploadPhase video_upload_phase(const PageState& state) {
    if (state.empty_upload_visible) return UploadPhase::Empty;
    if (state.upload_activity_visible) return UploadPhase::Uploading;
    if (state.video_preview_ready) return UploadPhase::Complete;
    if (contains_any(state.upload_status_text, {"视频处理中", "正在处理视频", "转码中"}))
        return UploadPhase::Processing;
    return UploadPhase::Transition;
}

bool video_upload_state_ready(const PageState& state) {
    return contains_any(state.analysis.url.toLower(), {"/content/upload", "/content/post/video"}) &&
           video_upload_phase(state) == UploadPhase::Complete && state.media_attached && state.publish_enabled &&
           state.editor_ready;
}

void detect_publish_blocker(const PageState& state) {
    static const std::map<PageKind, QString> BLOCKERS = {
        {PageKind::LoginRequired, "账号掉线：{}"},
        {PageKind::PlatformDailyLimit, "平台投稿上限：页面出现“{}”"},
        {PageKind::SecurityVerification, "抖音安全验证：页面出现“{}”"},
        {PageKind::NetworkError, "浏览器网络异常：页面出现“{}”"},
        {PageKind::UploadFailure, "素材上传失败：页面出现“{}”"},
        {PageKind::PublishValidation, "发布页校验失败：页面出现“{}”"},
    };
    const auto blocker = BLOCKERS.find(state.analysis.kind);
    if (blocker != BLOCKERS.end()) throw StepFailure(fmt(blocker->second, state.analysis.marker));
}

}  // namespace vantelo::creator_page
