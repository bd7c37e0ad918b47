// Gives an image post its covers through the page's two tiles.
#pragma once

#include "creator_page/step_context.h"
#include "store/task_row.h"

namespace vantelo::creator_page {

// Does nothing unless the row has both covers.
void apply_image_covers(const StepContext& step, const TaskRow& row);

}  // namespace vantelo::creator_page
