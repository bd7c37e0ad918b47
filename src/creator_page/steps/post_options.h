// The small controls that both upload pages have: Xingtu task, self-declaration and publish time.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// By id or name; empty for none. Each action is tried `attempts` times, or until it works.
void attach_star_task(const StepContext& step, const QString& task, int attempts = 0);
// Not every account has the control; then nothing is chosen.
void choose_declaration(const StepContext& step, const QString& declaration);
// Whether the cell holds a time rather than a publish mode or nothing.
bool schedules_post(const QString& publish_time);
// Only a time schedules the post: a publish mode or an empty cell leaves the page as it is.
void enter_publish_time(const StepContext& step, const QString& publish_time);

// What the page shows for these controls; nothing when it shows no such control.
std::optional<QString> shown_declaration(const StepContext& step);
std::optional<QString> shown_publish_time(const StepContext& step);

}  // namespace vantelo::creator_page
