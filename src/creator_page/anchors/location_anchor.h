// Attaches exactly the place that a row names, or fails.
#pragma once

#include "creator_page/step_context.h"
#include "store/task_row.h"

namespace vantelo::creator_page {

// Throws RuntimeError with a text that begins with POI_NO_EXACT_MATCH, POI_QUERY_TIMEOUT, POI_COMPONENT_NOT_READY or
// POI_COMMIT_UNCONFIRMED; the account run sorts failures by these codes.
void configure_creator_location_anchor(const StepContext& context, const TaskRow& row);

}  // namespace vantelo::creator_page
