#include "creator_page/steps/image_covers.h"

#include <QFileInfo>
#include "creator_page/elements.h"
#include "creator_page/steps/cover_probes.h"
#include "creator_page/steps/retry.h"

namespace vantelo::creator_page {
namespace {

void set_tile_cover(const StepContext& step, const Element& tile, const QString& path) {
    const auto open_editor = [&] { live_control(tile, COVER_TILE_PICTURE).click(); };
    retry(step, open_editor);
    step.pause(1s);
    retry(step, [&] { live_control(step.page, COVER_UPLOAD_ENTRY).choose_files({QFileInfo(path).absoluteFilePath()}); },
          {.recover = [&] { try_logged(step, open_editor); }});
    step.pause(2s);
    // The button is disabled while the image is processed, and only a real click waits for that to end.
    retry(step, [&] { real_click(live_control(step.page, Locator::text("完成"))); });
}

}  // namespace

void apply_image_covers(const StepContext& step, const TaskRow& row) {
    const QString vertical = row.text(TaskColumn::VerticalCover);
    const QString horizontal = row.text(TaskColumn::HorizontalCover);
    if (vertical.isEmpty() || horizontal.isEmpty()) return;
    for (const Element& tile : visible_matches(step.page, COVER_TILE, 10s)) {
        set_tile_cover(step, tile, tile.get(COVER_TILE_TIP).text() == "横封面4:3" ? horizontal : vertical);
    }
    step.post->cover_fingerprint = cover_control_state(step.page).fingerprint;
}

}  // namespace vantelo::creator_page
