#include "creator_page/steps/cover_editor.h"

#include <QFileInfo>
#include <ranges>
#include "base/path.h"
#include "base/text.h"
#include "creator_page/elements.h"
#include "creator_page/steps/cover_waits.h"
#include "creator_page/steps/retry.h"
#include "store/rules/media.h"

namespace vantelo::creator_page {
namespace {

const Locator UPLOAD_ENTRIES[] = {COVER_UPLOAD_ENTRY, Locator::css("[class*=semi-upload]"),
                                  Locator::css("input[type=file]"), Locator::text("上传封面")};

// The vertical one first.
std::vector<CoverUpload> custom_covers(const TaskRow& row) {
    const QString vertical = row.text(TaskColumn::VerticalCover);
    const QString horizontal = row.text(TaskColumn::HorizontalCover);
    std::vector<CoverUpload> uploads;
    if (!vertical.isEmpty()) uploads.push_back({CoverOrientation::Vertical, vertical, horizontal.isEmpty()});
    if (!horizontal.isEmpty()) uploads.push_back({CoverOrientation::Horizontal, horizontal});
    return uploads;
}

bool click_orientation_tab(const StepContext& step, CoverOrientation orientation, Seconds limit) {
    return click_exact_text(step.page, "设置" + cover_label(orientation), limit, Require::Visible);
}

void open_cover_editor(const StepContext& step, CoverOrientation orientation) {
    for (const Element& tile : visible_matches(step.page, COVER_TILE, 2s)) {
        // The tile's text includes that of its tip.
        if (!element_text(tile).contains(cover_label(orientation))) continue;
        if (!try_real_click(last_visible(tile, COVER_TILE_PICTURE, 0.5s).value_or(tile))) continue;
        if (!step.poll(12s, 0.25s, [&] { return cover_dialog_visible(step.page); })) continue;
        if (orientation == CoverOrientation::Horizontal) click_orientation_tab(step, orientation, 1s);
        return;
    }
    throw StepFailure("封面设置失败：发布页没有找到可打开的竖封面/横封面入口");
}

bool switch_cover_orientation(const StepContext& step, CoverOrientation orientation) {
    return click_orientation_tab(step, orientation, 5s) && cover_dialog_visible(step.page);
}

void upload_custom_cover(const StepContext& step, const CoverWaits& waits, const CoverUpload& upload) {
    const QString label = cover_label(upload.orientation);
    const QFileInfo image(upload.path);
    if (!image.isFile() || !has_image_suffix(upload.path)) {
        throw StepFailure(fmt("封面设置失败：{}图片不存在或格式不受支持：{}", label, upload.path));
    }
    QString last_error;
    for (const Locator& locator : UPLOAD_ENTRIES) {
        const auto entries = visible_matches(step.page, locator);
        for (const Element& entry : entries | std::views::reverse) {
            try {
                const QString token_before = cover_dialog_state(step.page).preview_token;
                entry.choose_files({image.absoluteFilePath()});
                step.log(fmt("{}已选择：{}，等待抖音完成封面处理", label, file_name(upload.path)));
                return waits.wait_cover_processing_ready(upload, token_before);
            } catch (const StepFailure&) {
                throw;
            } catch (const Error& error) {
                last_error = error.message();
            }
        }
    }
    throw StepFailure("封面设置失败：没有找到可用的“上传封面”入口" + last_error_note(last_error));
}

void apply_custom_covers(const StepContext& step, const CoverWaits& waits, const std::vector<CoverUpload>& uploads) {
    // The site may refuse to save the cover a moment after "完成", and say so only in a passing message.
    watch_cover_failure_messages(step.page);
    open_cover_editor(step, uploads.front().orientation);
    for (const CoverUpload& upload : uploads) {
        upload_custom_cover(step, waits, upload);
        if (!upload.last && !switch_cover_orientation(step, CoverOrientation::Horizontal)) {
            throw StepFailure("封面设置失败：竖封面完成后无法切换到横封面");
        }
    }
    // Records the thumbnail that it confirmed as the new cover.
    waits.finish_cover_editor(CoverWaits::Thumbnail::MustChange);
    step.log("自定义封面已设置完成");
}

bool choose_ai_recommended_cover(const StepContext& step) {
    static const auto PICK = page_script("scripts/pick_ai_cover.js");
    const bool picked = step.poll(60s, 1s, [&] {
        Json clicked;
        return succeeds([&] { clicked = step.page.run(PICK); }) && is_truthy(clicked);
    });
    if (picked) step.log("已选择抖音AI推荐封面");
    return picked;
}

void apply_site_cover(const StepContext& step, const CoverWaits& waits, const QString& strategy) {
    open_cover_editor(step, CoverOrientation::Vertical);
    const bool as_asked = strategy != COVER_STRATEGY_AI || choose_ai_recommended_cover(step);
    step.log(as_asked ? "封面策略：" + strategy : "抖音AI推荐封面在 60 秒内没有生成可选结果，已回退使用抖音默认封面");
    waits.finish_cover_editor(CoverWaits::Thumbnail::MayStay);
}

}  // namespace

void apply_video_cover(const StepContext& step, const TaskRow& row, const QString& cover_strategy,
                       const CoverEvidence& evidence) {
    step.set_stage("封面设置");
    const auto uploads = custom_covers(row);
    const QString strategy = normalize_cover_strategy(cover_strategy);
    if (!uploads.empty()) {
        apply_custom_covers(step, CoverWaits(step, evidence), uploads);
    } else if (strategy == COVER_STRATEGY_DIRECT) {
        step.log("封面策略：直接发布，不打开封面设置");
    } else {
        apply_site_cover(step, CoverWaits(step, evidence), strategy);
    }
    step.set_stage("发布页面其他参数");
}

}  // namespace vantelo::creator_page
