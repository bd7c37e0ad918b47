// Carries out an edit plan: all of the task's workbooks take it, or none.
#pragma once

#include "authoring/wizard/edit_plan.h"
#include "authoring/wizard/task_generation.h"

namespace vantelo::authoring {

// For any thread. A failure puts the workbooks back, and its text names those for which that failed too.
void write_task_edit(const TaskEditPlan& plan, const QString& db_path, const Clock& clock,
                     const SaveProgress& progress);

// For the interface thread, afterwards: the batch record, the progress and the job states.
void complete_task_edit(const WizardContext& context, const TaskEditPlan& plan);

}  // namespace vantelo::authoring
