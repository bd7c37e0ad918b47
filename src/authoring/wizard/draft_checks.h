// Why the wizard refuses a task name or a set of publish settings.
#pragma once

#include "authoring/wizard/task_draft.h"
#include "store/workbook/task_service.h"

namespace vantelo::authoring {

// The title and text of a warning box.
struct DraftRefusal {
    QString title;
    QString text;
};
// Nothing: the check passed.
using DraftCheck = std::optional<DraftRefusal>;

// An edited task keeps its workbook, so only a new task's name can clash.
DraftCheck check_task_name(const TaskDraft& draft, const TaskService& tasks);
DraftCheck check_accounts(const TaskDraft& draft);
// The first refusal among the settings of the last step.
DraftCheck check_settings(const TaskDraft& draft, const QDateTime& now);

int timed_posts_per_day(const TaskSettings& settings);

}  // namespace vantelo::authoring
