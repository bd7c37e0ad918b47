// Chooses the row's anchor type and fills it in. The location and group-buy procedures are in anchors/.
#pragma once

#include "creator_page/step_context.h"
#include "store/task_row.h"
#include "store/task_settings.h"

namespace vantelo::creator_page {

// Both do nothing for a row without an anchor type. The two pages differ in how the type is chosen.
void attach_video_anchor(const StepContext& step, const TaskRow& row, const TaskSettings& settings);
void attach_image_anchor(const StepContext& step, const TaskRow& row, const TaskSettings& settings);

}  // namespace vantelo::creator_page
