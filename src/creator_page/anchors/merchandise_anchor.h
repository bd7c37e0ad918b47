// Selects a location candidate in merchandise mode, through its side sheet when the row asks for options.
#pragma once

#include "creator_page/anchors/location_component.h"
#include "creator_page/anchors/merchandise_options.h"
#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// Throws RuntimeError with a text that begins with "带货挂载失败：", and undoes nothing.
void configure_merchandise_location_anchor(const StepContext& context, const LocationCandidate& candidate,
                                           const QString& location_name, const MerchandiseOptions& options);

}  // namespace vantelo::creator_page
