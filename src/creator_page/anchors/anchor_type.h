// Choosing the type of a post's anchor in the anchor area's dropdown.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// True once the dropdown shows the type and, for "位置", the location component is there. Only "位置", "购物车",
// "小程序" and "团购" are chosen; any other type answers false and leaves the page alone.
bool select_creator_anchor_type(const StepContext& context, const QString& requested_type);

}  // namespace vantelo::creator_page
