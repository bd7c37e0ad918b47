#include "creator_page/steps/cover_waits.h"

#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/page_state.h"
#include "creator_page/steps/wait_progress.h"
#include "store/rules/failure_report.h"
#include "store/rules/publish_errors.h"

namespace vantelo::creator_page {
namespace {

// Judges the readings that follow an upload. The old preview is still there at first, and looks just as ready.
struct ProcessingWatch {
    CoverOrientation expected;
    QString token_before;
    bool processing_seen = false;
    int ready_in_a_row = 0;

    bool token_changed(const CoverDialogState& state) const {
        return !state.preview_token.isEmpty() && state.preview_token != token_before;
    }

    bool settled_with(const CoverDialogState& state, Seconds elapsed) {
        processing_seen |= state.processing;
        const bool preview_is_new = token_changed(state) || processing_seen || token_before.isEmpty() || elapsed >= 3s;
        const bool ready = state.can_finish() && state.phone_preview_ready() && preview_is_new &&
                           state.active_orientation.value_or(expected) == expected && elapsed >= 2s;
        ready_in_a_row = ready ? ready_in_a_row + 1 : 0;
        return ready_in_a_row >= COVER_READY_STABLE_POLLS;
    }

    QString describe(const CoverDialogState& state) const {
        if (!state.loading_reasons.isEmpty()) return state.loading_reasons.join("、");
        return fmt("预览={}，完成按钮={}，指纹变化={}，已见处理状态={}，上传动作=已完成",
                   yes_no(state.phone_preview_ready()), state.finish_clickable ? "可点" : "不可点",
                   yes_no(token_changed(state)), yes_no(processing_seen));
    }
};

QString why_still_open(const CoverDialogState& state) {
    if (state.processing) return "仍有遮罩、骨架屏或处理中状态";
    return first_non_empty({state.loading_reasons.join("、"), "窗口仍未关闭"});
}

// Against a baseline from before the tiles appeared, any picture would look new.
QString read_thumbnail_baseline(const browser::Page& page) {
    visible_matches(page, COVER_TILE, 10s);
    return cover_control_state(page).fingerprint;
}

// Until the video is uploaded the editor has no frames to make a cover from, however long a slow network takes.
bool video_still_uploading(const StepContext& step) {
    return video_upload_phase(creator_page_state(step)) == UploadPhase::Uploading;
}

// A dead page has no dialog either.
void require_connection(const browser::Page& page) {
    try {
        page.ready_state();
    } catch (const browser::BrowserError& error) {
        if (browser_connection_lost(error.message())) throw BrowserConnectionLost(error.message());
    }
}

}  // namespace

CoverWaits::CoverWaits(const StepContext& step, const CoverEvidence& evidence)
    : step_(step), evidence_(evidence), thumbnail_baseline_(read_thumbnail_baseline(step.page)) {}

void CoverWaits::wait_cover_processing_ready(const CoverUpload& upload, const QString& token_before) const {
    const QString label = cover_label(upload.orientation);
    ProcessingWatch watch{upload.orientation, token_before};
    WaitProgress progress(step_.clock());
    CoverDialogState state;
    // The limit counts from the moment when the video had been uploaded.
    Seconds counted_from{};
    while (progress.elapsed() - counted_from < COVER_UPLOAD_TIMEOUT_SECONDS) {
        state = cover_dialog_state(step_.page);
        if (!state.dialog_visible) return accept_early_close(upload);
        if (watch.settled_with(state, progress.elapsed() - counted_from)) {
            return step_.log(label + "处理完成，右侧手机预览已加载并稳定，“完成”按钮已确认可真实点击");
        }
        const bool uploading = video_still_uploading(step_);
        if (uploading) counted_from = progress.elapsed();
        const bool line_due = progress.line_due();
        if (line_due && uploading) {
            step_.log(fmt(
                "{}等待视频上传完成后才能生成画面，已等待 {} 秒；网络较慢时将继续等待，封面处理时限从视频上传完成时开始计算",
                label, whole_seconds(progress.elapsed())));
        } else if (line_due) {
            step_.log(fmt("{}仍在由抖音处理，已等待 {} 秒；当前状态：{}；网络较慢时将继续等待，不会切换下一条", label,
                          whole_seconds(progress.elapsed()), watch.describe(state)));
        }
        step_.pause(0.5s);
    }
    hold_account(fmt("{}慢网加载超过 {} 秒，{}", label, whole_seconds(COVER_UPLOAD_TIMEOUT_SECONDS),
                     watch.processing_seen ? "仍显示遮罩、骨架屏或处理中" : "右侧真实预览或完成按钮仍未稳定"),
                 state);
}

void CoverWaits::accept_early_close(const CoverUpload& upload) const {
    require_connection(step_.page);
    const QString label = cover_label(upload.orientation);
    if (!upload.last || thumbnail_baseline_.isEmpty() || !wait_cover_thumbnail_confirmation(15s)) {
        throw StepFailure(fmt("封面设置失败：{}处理期间封面编辑窗口意外关闭", label));
    }
    step_.log(label + "处理后封面窗口已关闭，发布页封面缩略图已确认更新");
}

void CoverWaits::finish_cover_editor(Thumbnail thumbnail) const {
    const bool must_change = thumbnail == Thumbnail::MustChange;
    const Deadline deadline = step_.deadline(COVER_FINISH_TIMEOUT_SECONDS);
    Deadline next_click = step_.deadline(0s);
    WaitProgress progress(step_.clock());
    CoverDialogState state;
    int clicks = 0;
    while (!deadline.expired()) {
        state = cover_dialog_state(step_.page);
        if (!state.dialog_visible) {
            require_connection(step_.page);
            if (must_change) confirm_new_thumbnail(deadline.remaining(), state);
            return;
        }
        decline_other_cover();
        const bool ready = state.can_finish() && (state.phone_preview_ready() || !must_change);
        if (ready && clicks < COVER_FINISH_MAX_CLICKS && next_click.expired() &&
            click_exact_text(step_.page, "完成", 3s)) {
            step_.log(fmt("封面处理状态已稳定，正在第 {}/{} 次确认“完成”", ++clicks, COVER_FINISH_MAX_CLICKS));
            next_click = step_.deadline(COVER_FINISH_RETRY_INTERVAL_SECONDS);
        }
        if (progress.line_due()) {
            step_.log(fmt("封面编辑器{}，已等待 {} 秒；将继续复核，不会切换下一条", why_still_open(state),
                          whole_seconds(progress.elapsed())));
        }
        step_.pause(0.3s);
    }
    hold_account(fmt("等待封面窗口关闭超过 {} 秒；已确认点击“完成” {} 次，作品尚未发布",
                     whole_seconds(COVER_FINISH_TIMEOUT_SECONDS), clicks),
                 state);
}

void CoverWaits::confirm_new_thumbnail(Seconds time_left, const CoverDialogState& state) const {
    const Seconds limit = std::clamp<Seconds>(time_left, 1s, COVER_THUMBNAIL_TIMEOUT_SECONDS);
    if (!wait_cover_thumbnail_confirmation(limit)) {
        hold_account(fmt("封面窗口已关闭，但发布页封面缩略图未确认更新；已等待 {} 秒", whole_seconds(limit)), state);
    }
    step_.log("封面窗口已关闭，发布页封面缩略图已更新");
}

bool CoverWaits::wait_cover_thumbnail_confirmation(Seconds limit) const {
    int changed_in_a_row = 0;
    return step_.poll(limit, 0.5s, [&] {
        const auto tiles = cover_dialog_visible(step_.page) ? CoverControlState{} : cover_control_state(step_.page);
        const bool changed =
            tiles.visible_count > 0 && !tiles.fingerprint.isEmpty() && tiles.fingerprint != thumbnail_baseline_;
        changed_in_a_row = changed ? changed_in_a_row + 1 : 0;
        // What the read-back holds the form against: a thumbnail read later may already be one the page put back.
        if (changed_in_a_row == 2) step_.post->cover_fingerprint = tiles.fingerprint;
        return changed_in_a_row == 2;
    });
}

// After one orientation the site offers to set the other.
void CoverWaits::decline_other_cover() const {
    const QString prompt = "暂不设置";
    if (visible_exact_text(step_.page, prompt, 0.3s).empty()) return;
    if (!click_exact_text(step_.page, prompt, 3s, Require::Visible)) {
        throw StepFailure(fmt("封面设置失败：无法处理“{}”确认弹窗", prompt));
    }
}

void CoverWaits::hold_account(const QString& cause, const CoverDialogState& state) const {
    const QString reason = fmt("封面设置失败：{}；已保留当前任务并暂停账号", cause);
    evidence_.capture_cover_failure_evidence(step_, reason, state.to_json());
    throw StepFailure(reason);
}

}  // namespace vantelo::creator_page
