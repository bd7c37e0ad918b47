// Gives a video its cover through the site's cover editor.
#pragma once

#include "creator_page/steps/cover_evidence.h"
#include "store/task_row.h"

namespace vantelo::creator_page {

// The row's own images when it has any, else what the task's `cover_strategy` says. Throws StepFailure.
void apply_video_cover(const StepContext& step, const TaskRow& row, const QString& cover_strategy,
                       const CoverEvidence& evidence);

}  // namespace vantelo::creator_page
