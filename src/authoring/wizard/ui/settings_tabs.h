// The tabs of step 4 of the task wizard. Each control is bound to its field of the draft's settings.
#pragma once

#include <QWidget>

#include "authoring/wizard/task_draft.h"
#include "authoring/wizard/wizard_context.h"

namespace vantelo::authoring {

// Lets the operator search a location and save it into the library; nothing when that was cancelled.
using AddLocationPrompt = std::function<std::optional<PoiItem>(QWidget* parent)>;

QWidget* make_content_tab(const WizardContext& context, TaskDraft& draft);
QWidget* make_copy_tab(const WizardContext& context, TaskDraft& draft);
QWidget* make_mount_tab(const WizardContext& context, TaskSettings& settings, AddLocationPrompt add_location);
QWidget* make_rules_tab(TaskSettings& settings, QDate today);

}  // namespace vantelo::authoring
