// The folder of task workbooks: lists, reads and creates them. The headers that it includes edit them.
#pragma once

#include "store/workbook/configuration_update.h"
#include "store/workbook/row_clearing.h"
#include "store/workbook/row_writer.h"
#include "xlsx/workbook.h"

namespace vantelo {

struct NewTask {
    // Empty: named after its accounts.
    QString task_name;
    TaskContent content;
    // The media: each account's own, or else a list to spread over the accounts, or else what the folder holds.
    std::optional<AccountMaterials> account_materials;
    std::optional<QStringList> scanned_files;
    QString folder;
};

struct TaskFile {
    QString path;
    // Of its last change, in milliseconds since the epoch.
    qint64 modified = 0;
};

// Any thread may call anything.
class TaskService {
public:
    // Creates the folder. Without `data_dir`, the data root is the inherited one.
    explicit TaskService(const QString& app_dir, const QString& data_dir = {}, const Clock& clock = system_clock());

    const QString& task_dir() const { return task_dir_; }
    const QString& template_path() const { return template_path_; }

    // The oldest task first. Temporary saves, backups and Excel's own lock files are no tasks.
    QStringList task_files() const;
    // The same with their times, from one reading of the folder.
    std::vector<TaskFile> listed_task_files() const;

    // Both throw ValueError when nothing usable is left of the name.
    static QString safe_task_name(const QString& task_name);
    QString task_path_for_name(const QString& task_name) const;

    // The rows that still have a post. Takes no lock. Throws ValueError and IoError.
    static TaskRows read_task(const QString& path);
    // Each once, in the order of first appearance.
    static QStringList account_names_from_rows(const TaskRows& rows);

    // Returns the path of the new workbook, whose stem is the safe name. Throws FileExistsError when the name is
    // taken, ValueError and IoError; no failure leaves a workbook behind.
    QString generate(const NewTask& task) const;

private:
    xlsx::Workbook open_template() const;

    QString task_dir_;
    QString template_path_;
    const Clock* clock_;
};

}  // namespace vantelo
