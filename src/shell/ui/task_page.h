// The page "发布任务": every workbook with its progress and actions, the SMS banner and the run log.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>

#include "shell/tasks/batch_actions.h"
#include "shell/tasks/task_list.h"
#include "shell/ui/task_table.h"

namespace vantelo::shell {

class PaginationBar;
class RunLogCard;

// The dialogs of task authoring. Each runs modally and may throw; the page checks, reports and refreshes around them.
struct TaskDialogs {
    // Both are true when the dialog was accepted.
    std::function<bool()> create_task;
    std::function<bool(const QString& task_path)> edit_task;
    std::function<void(const QString& task_path)> show_task_pool;
};

class TaskPage : public QWidget {
    Q_OBJECT

public:
    TaskPage(PublishingDesk& desk, const TaskService& tasks, PublishRecordStore& records, QWidget* parent = nullptr);

    TaskDialogs& dialogs() { return dialogs_; }

    void refresh_task_page();
    void apply_layout(bool tight, int content_width);
    void open_task_wizard();
    void edit_task_settings(const QString& task_path);
    void open_task_pool(const QString& task_path);

    bool batch_start_pending() const { return batch_.start_pending(); }
    // For the close: no delayed start follows.
    void cancel_batch_start() { batch_.cancel_batch_start(); }

private:
    QWidget* build_heading();
    QLayout* build_summary();
    QWidget* build_task_card();
    QWidget* build_task_actions();
    void run_row_action(const QString& task_path, TaskTable::Action action);
    void open_task_folder();
    void show_preparing(bool preparing);
    void refresh_after_change();

    PublishingDesk& desk_;
    const DispatchContext context_;
    QString task_dir_;
    TaskList list_;
    BatchActions batch_;
    TaskDialogs dialogs_;
    TaskFilter task_filter_mode_ = TaskFilter::All;

    QLabel* heading_;
    QLabel* running_count_;
    QLabel* queued_count_;
    QLabel* total_count_;
    QLabel* abnormal_count_;
    QPushButton* start_selected_tasks_button_;
    TaskTable* task_table_;
    PaginationBar* task_pagination_;
    RunLogCard* log_card_;
};

}  // namespace vantelo::shell
