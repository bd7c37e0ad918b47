// Puts the post into the task's collection, which must exist in the account already.
#pragma once

#include "creator_page/step_context.h"
#include "store/task_settings.h"

namespace vantelo::creator_page {

// Does nothing for a task without a collection. Throws RuntimeError, beginning "合集设置失败：".
void apply_task_page_rules(const StepContext& step, const TaskSettings& settings);

// The text of the collection control, its lines holding the chosen name; nothing without a control.
std::optional<QString> shown_collection(const StepContext& step);

}  // namespace vantelo::creator_page
