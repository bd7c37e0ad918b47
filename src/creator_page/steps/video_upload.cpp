#include "creator_page/steps/video_upload.h"

#include <QFileInfo>
#include <QRegularExpression>
#include "base/path.h"
#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/page_state.h"
#include "creator_page/steps/retry.h"
#include "creator_page/steps/wait_progress.h"

namespace vantelo::creator_page {
namespace {

const Locator UPLOAD_ENTRIES[] = {Locator::class_is("container-drag-icon"),
                                  Locator::class_prefix("container-drag-icon"),
                                  Locator::class_contains("container-drag"), Locator::css("input[type=file]")};

const QStringList SLOW_PROCESSING_SUFFIXES = {".avi", ".m4v", ".mkv", ".mov", ".webm"};
constexpr Seconds READY_LIMIT = 1800s;
// What is left of the ready wait at least, after the last sign of progress.
constexpr Seconds AFTER_PROGRESS = 300s;
// An upload whose percentage and uploaded bytes stand this long has stalled; the site will not finish it.
constexpr Seconds STALL_LIMIT = 180s;
constexpr Seconds PROCESSING_LIMIT = 180s;
constexpr Seconds EMPTY_CARD_LIMIT = 10s;

qint64 checked_size(const QString& path, const QString& label) {
    const QFileInfo file(path);
    if (!file.isFile()) throw StepFailure(fmt("素材上传失败：{}不存在：{}", label, path));
    if (file.size() <= 0) throw StepFailure(fmt("素材上传失败：{}为空：{}", label, path));
    return file.size();
}

bool offer_to_entries(const StepContext& step, const QString& path, QString& last_refusal) {
    for (const Locator& locator : UPLOAD_ENTRIES) {
        for (const Element& entry : visible_matches(step.page, locator, 0.5s)) {
            try {
                entry.choose_files({path});
                return true;
            } catch (const Error& error) {
                last_refusal = error.message();
            }
        }
    }
    return false;
}

// The figures of an upload's progress line that move while it moves: its percentage and the bytes uploaded. The
// speed and the time left change also while nothing is sent, so they are left out.
QString progress_figures(const QString& activity) {
    static const QRegularExpression FIGURES(R"((\d+(?:\.\d+)?\s*%)|(已上传\s*[：:]?\s*\d+(?:\.\d+)?\s*[KMGT]?B))",
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList figures;
    for (auto match = FIGURES.globalMatch(activity); match.hasNext();) figures << match.next().captured(0);
    return figures.isEmpty() ? activity : figures.join("；");
}

PageState read_upload_page(const StepContext& step) {
    PageState state = read_page(step);
    const QString& marker = state.analysis.marker;
    switch (state.analysis.kind) {
        case PageKind::LoginRequired:
            throw StepFailure("账号掉线：发布页要求重新登录");
        case PageKind::SecurityVerification:
            throw StepFailure(fmt("抖音安全验证：发布页出现“{}”", marker));
        case PageKind::NetworkError:
            throw StepFailure(fmt("浏览器网络异常：发布页出现“{}”", marker));
        case PageKind::UploadFailure:
            throw StepFailure(fmt("素材上传失败：发布页出现“{}”", marker));
        default:
            return state;
    }
}

// Follows the upload from reading to reading. Each phase without progress has a limit on its uninterrupted length.
class UploadWatch {
public:
    UploadWatch(const StepContext& step, const QString& path)
        : step_(step),
          size_(megabytes(checked_size(path, "本地缓存文件"))),
          transition_limit_(SLOW_PROCESSING_SUFFIXES.contains(file_suffix(path).toLower()) ? 120s : 60s) {}

    void wait_until_ready() {
        while (!deadline_.expired()) {
            const PageState state = read_upload_page(step_);
            if (state.analysis.kind == PageKind::PublishValidation) detect_publish_blocker(state);
            if (video_upload_state_ready(state)) {
                return step_.log(fmt("视频上传处理已确认完成（{} MB）；视频预览与发布按钮均已确认", size_));
            }
            follow(state);
            step_.pause(0.5s);
        }
        throw StepFailure(fmt("{}；已禁止点击发布。本地缓存完整（{} MB）",
                              phase_ == UploadPhase::Empty
                                  ? "视频上传未成功：发布页仍显示空白“点击上传”区域，本次视频没有进入上传组件"
                                  : "素材上传状态无法确认：页面既没有空上传框、活动上传进度，也没有完整视频预览",
                              size_));
    }

private:
    void follow(const PageState& state) {
        UploadPhase phase = video_upload_phase(state);
        if (phase == UploadPhase::Complete) phase = UploadPhase::Transition;
        const bool entered = std::exchange(phase_, phase) != phase;
        if (entered) in_phase_ = step_.deadline(FOREVER);
        switch (phase) {
            case UploadPhase::Uploading:
                if (entered) last_figures_.reset();
                return on_uploading(state);
            case UploadPhase::Processing:
                return on_processing(entered);
            case UploadPhase::Empty:
                return on_empty_card(entered);
            default:
                return on_transition(state, entered);
        }
    }

    void on_uploading(const PageState& state) {
        const QString& activity = state.upload_activity_text;
        const QString figures = progress_figures(activity);
        if (!last_figures_ || *last_figures_ != figures) {
            last_figures_ = figures;
            standing_ = step_.deadline(FOREVER);
            if (deadline_.remaining() < AFTER_PROGRESS) deadline_ = step_.deadline(AFTER_PROGRESS);
        } else if (standing_.elapsed() >= STALL_LIMIT) {
            throw StepFailure(
                fmt("视频上传停滞：上传进度停在“{}”，已 {} 秒没有变化；已禁止点击发布。本地缓存完整（{} MB）；"
                    "将重新打开发布页进行本条视频的下一次上传尝试",
                    figures.isEmpty() ? "无进度文字" : figures, whole_seconds(standing_.elapsed()), size_));
        }
        if (!progress_.line_due()) return;
        step_.log("视频正在上传或处理中，将持续等待；不会刷新页面或重新上传" +
                  (activity.isEmpty() ? "" : "；" + activity));
    }

    void on_processing(bool entered) const {
        if (entered) step_.log("视频文件传输已结束，抖音正在处理视频；继续等待完整预览，不会刷新页面或重新上传");
        if (in_phase_.elapsed() < PROCESSING_LIMIT) return;
        throw StepFailure(
            fmt("素材上传状态无法确认：页面连续 {} 秒停留在视频处理状态，仍未出现完整视频预览；已禁止点击发布",
                whole_seconds(PROCESSING_LIMIT)));
    }

    void on_empty_card(bool entered) const {
        const int limit = whole_seconds(EMPTY_CARD_LIMIT);
        if (entered)
            step_.log(
                fmt("发布页显示空白“点击上传”区域，本次文件可能没有被选中；将确认 {} 秒，期间不会点击发布", limit));
        if (in_phase_.elapsed() < EMPTY_CARD_LIMIT) return;
        throw StepFailure(
            fmt("视频上传未成功：发布页连续 {} 秒显示空白“点击上传”区域，确认本次视频没有被选中；"
                "已禁止点击发布。本地缓存完整（{} MB）",
                limit, size_));
    }

    void on_transition(const PageState& state, bool entered) const {
        const int limit = whole_seconds(transition_limit_);
        if (entered) {
            step_.log(
                fmt("上传组件暂未显示百分比/已上传字节，也未出现完整视频预览；先等待 {} 秒确认页面状态，不会点击发布",
                    limit));
        }
        if (in_phase_.elapsed() < transition_limit_) return;
        const QString& status = state.upload_status_text;
        const QString diagnosis =
            fmt("文件选择数={}，可见视频预览={}，发布按钮可用={}，编辑器就绪={}", state.selected_file_count,
                state.video_preview_count, yes_no(state.publish_enabled), yes_no(state.editor_ready));
        throw StepFailure(
            fmt("素材上传状态无法确认：页面连续 {} 秒没有显示上传百分比、已上传字节或完整视频预览{}；诊断：{}；"
                "将重新打开发布页进行本条视频的下一次上传尝试",
                limit, status.isEmpty() ? QString() : fmt("（页面文字：{}）", status), diagnosis));
    }

    const StepContext& step_;
    const QString size_;
    const Seconds transition_limit_;
    Deadline deadline_ = step_.deadline(READY_LIMIT);
    WaitProgress progress_{step_.clock(), 30s, 0s};
    std::optional<UploadPhase> phase_;
    Deadline in_phase_ = step_.deadline(FOREVER);
    // The progress figures last seen to move, and since when they stand.
    std::optional<QString> last_figures_;
    Deadline standing_ = step_.deadline(FOREVER);
};

}  // namespace

void select_video_for_upload(const StepContext& step, const QString& path) {
    step.set_stage("选择视频文件");
    checked_size(path, "本地视频");
    WaitProgress progress(step.clock());
    QString last_refusal;
    const bool handed_over = step.poll(VIDEO_UPLOAD_ENTRY_TIMEOUT_SECONDS, 0.5s, [&] {
        if (offer_to_entries(step, QFileInfo(path).absoluteFilePath(), last_refusal)) return true;
        if (progress.line_due()) {
            step.log(fmt("发布页仍在加载视频上传入口，已等待 {} 秒；慢网或电脑繁忙时将继续等待",
                         whole_seconds(progress.elapsed())));
        }
        return false;
    });
    if (!handed_over) {
        throw StepFailure(fmt("素材上传未开始：{} 秒内没有找到可用的视频上传入口，不会继续填写或提交{}",
                              whole_seconds(VIDEO_UPLOAD_ENTRY_TIMEOUT_SECONDS), last_error_note(last_refusal)));
    }
    step.log("已选择视频文件：" + file_name(path));
    step.set_stage("等待视频上传");
}

void wait_video_upload_started(const StepContext& step, const QString& path) {
    WaitProgress progress(step.clock());
    PageState state;
    const bool accepted = step.poll(VIDEO_UPLOAD_ACCEPT_TIMEOUT_SECONDS, 0.25s, [&] {
        state = read_upload_page(step);
        if (state.analysis.kind == PageKind::UploadPending || state.media_attached) return true;
        if (progress.line_due()) {
            step.log(fmt("已选择视频文件，正在等待抖音接收，已等待 {} 秒；慢网或电脑繁忙时将继续等待，不会提前判定失败",
                         whole_seconds(progress.elapsed())));
        }
        return false;
    });
    const QString name = file_name(path);
    if (accepted) return step.log(fmt("视频文件已被发布页接收：{}，正在上传处理", name));
    throw StepFailure(
        state.empty_upload_visible
            ? "素材上传未开始：发布页仍显示“点击上传”，本次视频没有进入上传组件；已禁止继续配置和提交：" + name
            : "素材上传状态无法确认：页面没有检测到本次视频、上传进度或重新上传入口；已禁止继续提交：" + name);
}

void wait_video_upload_ready(const StepContext& step, const QString& path) {
    UploadWatch(step, path).wait_until_ready();
}

void verify_video_before_submit(const StepContext& step, const QString& path) {
    const PageState state = read_page(step);
    if (video_upload_state_ready(state)) return step.log("提交前复核通过：本次视频仍在页面中，上传处理已完成");
    switch (video_upload_phase(state)) {
        case UploadPhase::Empty:
            throw StepFailure("提交已拦截：发布页重新显示“点击上传”，当前没有视频；不会点击发布，素材已保留：" + path);
        case UploadPhase::Uploading:
        case UploadPhase::Processing:
            throw StepFailure("提交已拦截：视频仍在上传或处理中，不会点击发布；素材已保留：" + path);
        default:
            throw StepFailure("提交已拦截：未同时确认本次视频预览和可用的发布按钮；素材已保留：" + path);
    }
}

}  // namespace vantelo::creator_page
