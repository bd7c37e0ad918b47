// Tidies up after a confirmed post. Nothing here throws: the post is live, whatever else goes wrong.
#pragma once

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

// Leaves a durable request for the window to empty the workbook row, or failing that empties it now.
void clean_up_task_row(const RunContext& run, const CurrentRow& row);
// A cloud row's cached video, or a local one when the task asks for it. Never images.
void delete_published_video(const RunContext& run, const CurrentRow& row);

}  // namespace vantelo::publishing
