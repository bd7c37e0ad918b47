// Saves a draft as a new task.
#pragma once

#include "authoring/wizard/task_draft.h"
#include "authoring/wizard/wizard_context.h"

namespace vantelo::authoring {

using SaveProgress = std::function<void(int percent, const QString& message)>;

NewTask plan_new_task(const TaskDraft& draft);

// For any thread. Writes the workbook and its task-pool snapshot and returns its path; a failure leaves no workbook.
QString write_new_task(const TaskService& tasks, const NewTask& task, const QString& db_path,
                       const SaveProgress& progress);

// For the interface thread. Registers the task, and returns what to tell the operator.
QString complete_new_task_generation(const WizardContext& context, const NewTask& task, const QString& path);

}  // namespace vantelo::authoring
