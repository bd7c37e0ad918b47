// Types a post's caption and topics. Both throw StepFailure.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// Each "@name" becomes a real mention on a line of its own, or the row fails.
void fill_video_copywriting(const StepContext& step, const QString& caption, const QString& topics);
// As plain text.
void fill_image_copywriting(const StepContext& step, const QString& caption, const QString& topics);

}  // namespace vantelo::creator_page
