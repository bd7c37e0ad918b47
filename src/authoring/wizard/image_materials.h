// Turns the accounts' image folders into posts. A folder is read once, however many accounts share it.
#pragma once

#include "authoring/wizard/draft_checks.h"

namespace vantelo::authoring {

// What each ticked account's folder holds, in words; accounts without a folder are left out.
QMap<QString, QString> image_folder_statuses(const TaskDraft& draft);
DraftCheck validate_image_account_folders(const TaskDraft& draft);

// Each subfolder is one post. On a refusal the draft is left without posts.
DraftCheck refresh_image_material_preview(TaskDraft& draft);
// Copies random groups into new folders. On a refusal the draft keeps its earlier allocation.
DraftCheck allocate_random_images(TaskDraft& draft);
QString random_allocation_status(const TaskDraft& draft);

}  // namespace vantelo::authoring
