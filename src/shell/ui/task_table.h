// The table of the task page: one workbook a row, with its tick box and its buttons.
#pragma once

#include <QTableWidget>

#include "shell/tasks/task_list.h"

namespace vantelo::shell {

class ColumnFit;

class TaskTable : public QTableWidget {
    Q_OBJECT

public:
    enum class Action { ShowPool, Edit, Start, Pause, Resume, Stop };

    TaskTable();

    void show_entries(const std::vector<TaskListEntry>& entries);
    const QStringList& shown_paths() const { return paths_; }
    void apply_task_table_layout(int content_width);

signals:
    void task_check_changed(const QString& path, bool ticked);
    void action_requested(const QString& path, TaskTable::Action action);

private:
    void build_row(int row);
    void fill_row(int row, const TaskListEntry& entry);
    void fit_names(const std::vector<TaskListEntry>& entries);

    QStringList paths_;
    ColumnFit* narrow_columns_;
    bool compact_ = false;
};

}  // namespace vantelo::shell
