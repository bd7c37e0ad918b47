// The records that tie the workbooks of one task to its name, accounts and settings, by workbook file name.
#pragma once

#include <optional>

#include "base/clock.h"
#include "store/config/config_document.h"
#include "store/task_settings.h"

namespace vantelo {

struct TaskBatch {
    QString batch_id;
    QString batch_name;
    // The file names of the task's workbooks.
    QStringList members;
    QString mode = ACCOUNT_MODE_SEQUENTIAL;
    int switch_count = 1;
    // This workbook's place in `members`.
    int position = 0;
    // In execution order; empty in a record that a settings update made.
    QStringList accounts;
    // Where they lack the account mode or the switch count, they get those of this record.
    TaskSettings settings;

    // The accounts take turns, `switch_count` rows each.
    bool rotating() const { return mode == ACCOUNT_MODE_ROTATING; }
};

class TaskBatchStore : ConfigSection {
public:
    TaskBatchStore(ConfigDocument& document, const Clock& clock) : ConfigSection(document), clock_(clock) {}

    std::optional<TaskBatch> task_batch(const QString& file_name) const;

    // The record's accounts alone, for lists that must not read every record's settings.
    QStringList task_batch_accounts(const QString& file_name) const;
    void register_task_batch(const QString& batch_name, const QStringList& members, const QString& mode,
                             int switch_count, const TaskSettings& settings = {}, const QStringList& accounts = {});
    // Of this workbook alone, and only when it has a record.
    void update_task_batch_accounts(const QString& file_name, const QStringList& accounts);
    // Writes to every workbook of the batch, or makes a batch of this one; returns their file names.
    QStringList update_task_batch_settings(const QString& file_name, const TaskSettings& settings, const QString& mode,
                                           int switch_count, const std::optional<QString>& batch_name = {});
    void delete_task_batch_member(const QString& file_name);

private:
    QStringList workbooks_of_batch(const QString& file_name) const;

    const Clock& clock_;
};

}  // namespace vantelo
