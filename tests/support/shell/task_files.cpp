#include "support/shell/task_files.h"

#include "base/path.h"
#include "base/text.h"
#include "store/workbook/task_service.h"
#include "support/store/task_workbook.h"

namespace vantelo::test {

TaskRows video_rows(const QString& prefix, const QStringList& row_accounts) {
    TaskRows rows;
    for (const QString& account : row_accounts) {
        TaskRow row{.index = static_cast<int>(rows.size())};
        row.set(TaskColumn::Account, account);
        row.set(TaskColumn::Media, fmt("{}-{}.mp4", prefix, row.index));
        row.set(TaskColumn::Caption, fmt("{}的第{}条", file_name(prefix), row.index));
        row.set(TaskColumn::PublishTime, PUBLISH_MODE_NOW);
        rows.push_back(row);
    }
    return rows;
}

void write_task(JsonStore& store, const QString& path, const TaskRows& rows, const TaskSettings& settings) {
    write_task_workbook(path, rows);
    store.register_task_batch(file_stem(path), {file_name(path)}, settings.account_publish_mode, settings.switch_count,
                              settings, TaskService::account_names_from_rows(rows));
    store.reset_task_progress(file_name(path), task_rows_total(rows));
}

}  // namespace vantelo::test
