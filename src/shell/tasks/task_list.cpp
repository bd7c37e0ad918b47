#include "shell/tasks/task_list.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"

namespace vantelo::shell {
namespace {

bool passes(TaskFilter filter, JobState state) {
    if (filter == TaskFilter::All) return true;
    if (state == JobState::NotStarted) return filter == TaskFilter::Pending;
    return filter == (state == JobState::Abnormal ? TaskFilter::Abnormal : TaskFilter::Executed);
}

QString error_text(const TaskError& error) {
    return fmt("{}{}：{}", error.row != 0 ? fmt("第 {} 条 · ", error.row) : "",
               first_non_empty({error.stage, "任务执行"}), first_non_empty({error.reason, "未知异常"}));
}

}  // namespace

JobState TaskList::shown_state(const QString& path) const {
    const JobState state = jobs_.task_state(path);
    if (state != JobState::NotStarted) return state;
    // The states of the jobs last only as long as the window; a workbook whose every row was published before this
    // start is finished all the same.
    const TaskProgress progress = store_.task_progress_snapshot(file_name(path));
    return progress.total > 0 && progress.published() >= progress.total ? JobState::Completed : state;
}

void TaskList::reload() {
    files_.clear();
    modified_.clear();
    for (const TaskFile& task : tasks_.listed_task_files()) {
        files_ << task.path;
        modified_.insert(task.path, QDateTime::fromMSecsSinceEpoch(task.modified));
    }
    states_.clear();
    for (const QString& path : files_) states_.insert(path, shown_state(path));
    task_selected_paths_.intersect({files_.begin(), files_.end()});
}

QStringList TaskList::filtered_task_files(TaskFilter filter) const {
    QStringList kept;
    for (const QString& path : files_) {
        if (passes(filter, states_[path])) kept << path;
    }
    return kept;
}

int TaskList::count(JobState state) const {
    return static_cast<int>(std::count(states_.begin(), states_.end(), state));
}

TaskListEntry TaskList::entry(const QString& path) const {
    const TaskProgress progress = store_.task_progress_snapshot(file_name(path));
    const std::optional<TaskError> error = store_.task_error(file_name(path));
    return {
        .path = path,
        .selected = task_selected_paths_.contains(path),
        .accounts = jobs_.cached_task_account_names(path),
        .published = progress.published(),
        .unpublished = progress.total - progress.published(),
        .modified = modified_.value(path),
        .state = states_[path],
        .error_text = error ? error_text(*error) : "",
        .error_advice = error ? error->advice : "",
    };
}

void TaskList::set_selected(const QString& path, bool selected) {
    if (selected) {
        task_selected_paths_.insert(path);
    } else {
        task_selected_paths_.remove(path);
    }
}

void TaskList::toggle_all_tasks(const QStringList& paths) {
    const bool all_ticked = task_selected_paths_.contains(QSet(paths.begin(), paths.end()));
    for (const QString& path : paths) set_selected(path, !all_ticked);
}

QStringList TaskList::selected_paths() const {
    QStringList paths;
    for (const QString& path : tasks_.task_files()) {
        if (task_selected_paths_.contains(path)) paths << path;
    }
    return paths;
}

}  // namespace vantelo::shell
