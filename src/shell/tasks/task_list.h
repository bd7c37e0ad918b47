// The workbooks as the task page lists them: filtered, counted and ticked. No workbook is ever opened for this.
#pragma once

#include <QDateTime>
#include <QSet>

#include "shell/dispatch/job_table.h"
#include "store/config/task_state_store.h"
#include "store/workbook/task_service.h"

namespace vantelo::shell {

// In the order of the filter box.
enum class TaskFilter { All, Pending, Executed, Abnormal };

struct TaskListEntry {
    QString path;
    bool selected = false;
    QStringList accounts;
    int published = 0;
    int unpublished = 0;
    QDateTime modified;
    JobState state{};
    // Both are empty without a task error.
    QString error_text;
    QString error_advice;
};

class TaskList {
public:
    TaskList(const TaskService& tasks, const TaskStateStore& store, const JobTable& jobs)
        : tasks_(tasks), store_(store), jobs_(jobs) {}

    // Lists the folder and takes the states; what follows works on that list.
    void reload();
    QStringList filtered_task_files(TaskFilter filter) const;
    int size() const { return files_.size(); }
    int count(JobState state) const;
    TaskListEntry entry(const QString& path) const;

    // The selection spans pages and filters.
    void set_selected(const QString& path, bool selected);
    // Unticks them when all are ticked, else ticks them.
    void toggle_all_tasks(const QStringList& paths);
    // In the order of the folder as it is now.
    QStringList selected_paths() const;

private:
    // The state of its jobs, or "已完成" for a workbook that none of them has touched since the start but whose rows
    // are all published.
    JobState shown_state(const QString& path) const;

    const TaskService& tasks_;
    const TaskStateStore& store_;
    const JobTable& jobs_;
    QStringList files_;
    // As the folder was read.
    QHash<QString, QDateTime> modified_;
    QHash<QString, JobState> states_;
    QSet<QString> task_selected_paths_;
};

}  // namespace vantelo::shell
