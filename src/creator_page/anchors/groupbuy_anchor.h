// Mounts one group-buy offer: finds it by its id, and fills in and confirms its side sheet.
#pragma once

#include "creator_page/step_context.h"
#include "store/task_row.h"
#include "store/task_settings.h"

namespace vantelo::creator_page {

// Throws RuntimeError with a text that begins with "团购挂载失败：" or "团购商品推荐范围设置失败：". Undoes nothing.
void configure_groupbuy_anchor(const StepContext& context, const TaskRow& row, const TaskSettings& settings);

}  // namespace vantelo::creator_page
