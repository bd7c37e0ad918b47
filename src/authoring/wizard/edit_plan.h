// Decides what saving an edit will change, before anything is written.
#pragma once

#include "authoring/wizard/task_draft.h"
#include "store/workbook/task_service.h"

namespace vantelo::authoring {

struct TaskEditPlan {
    struct Member {
        QString path;
        // The rows to leave alone.
        std::set<int> completed;
    };
    struct Rebuild {
        QStringList files;
        // Always set for images, whose posts belong to their account.
        std::optional<AccountMaterials> account_materials;
    };

    QString edit_path;
    QString task_name;
    QStringList old_accounts;
    // Exactly one when there is a rebuild.
    std::vector<Member> members;
    TaskContent content;
    AccountColumn account_column = AccountColumn::Keep;
    std::optional<Rebuild> rebuild;

    // What to tell the operator once it is carried out.
    QString report() const;
};

// Throws ValueError when the task's materials cannot be replaced.
TaskEditPlan plan_task_edit(const TaskDraft& draft, const TaskStateStore& progress, const QString& task_dir);

}  // namespace vantelo::authoring
