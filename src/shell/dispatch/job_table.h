// The jobs that wait and run, and the last state of every job. For the interface thread only.
#pragma once

#include <QHash>
#include <set>

#include "shell/dispatch/job.h"
#include "shell/dispatch/worker_pool.h"
#include "store/config/task_batch_store.h"

namespace vantelo::shell {

struct QueuedJob {
    JobKey key;
    JobContext context;
};

// A job stays one until its terminal event is handled, also when it is paused or has been asked to stop.
struct RunningJob {
    JobKey key;
    JobContext context;
    ReusableProcessTaskController controller;
    // Its browser has opened the upload page.
    bool browser_ready = false;
    // It only waits between two posts.
    bool interval_waiting = false;
    // It waits, paused, at a safe point.
    bool pause_safe = false;
    // Set by a stop that is meant to last: the state to end in. Such a job is never resumed or queued again.
    std::optional<JobState> stopped_as;
};

class JobTable {
public:
    explicit JobTable(const TaskBatchStore& batches) : batches_(batches) {}

    // Oldest first.
    const std::vector<QueuedJob>& task_queue() const { return task_queue_; }
    const std::map<JobKey, RunningJob>& running_tasks() const { return running_tasks_; }
    std::map<JobKey, RunningJob>& running_tasks() { return running_tasks_; }
    // Null when the job does not run.
    RunningJob* running_job(const JobKey& key);

    bool is_queued(const JobKey& key) const;
    bool is_running(const JobKey& key) const { return running_tasks_.contains(key); }
    bool is_active(const JobKey& key) const { return is_running(key) || is_queued(key); }
    // Nothing waits and nothing runs.
    bool idle() const { return task_queue_.empty() && running_tasks_.empty(); }

    void enqueue(QueuedJob job) { task_queue_.push_back(std::move(job)); }
    QueuedJob take_queued(size_t position);
    // False when it was not queued.
    bool remove_queued(const JobKey& key);
    void clear_queue() { task_queue_.clear(); }

    const std::map<JobKey, JobState>& task_run_states() const { return task_run_states_; }
    JobState state(const JobKey& key) const;
    void set_state(const JobKey& key, JobState state) { task_run_states_[key] = state; }

    // The operator's pause lasts until the task is resumed or stopped, or the job ends.
    bool paused_by_operator(const JobKey& key) const { return operator_paused_.contains(key); }
    void set_paused_by_operator(const JobKey& key, bool paused);

    // Workbooks. None of these opens one.

    QStringList cached_task_account_names(const QString& task_path) const;
    // The jobs that the batch record names, and any other that the workbook has had.
    std::vector<JobKey> task_worker_keys(const QString& task_path) const;
    JobState task_state(const QString& task_path) const;
    // Whether one of its jobs waits or runs, and whether one runs.
    bool task_is_active(const QString& task_path) const;
    bool task_is_running(const QString& task_path) const;
    // Drops its queued jobs and all its states, so that it reads "未开始".
    void forget_task(const QString& task_path);

    // The rows that workers are publishing right now, by workbook file name.
    publishing::RowIds publishing_rows(const QString& task_name) const { return publishing_rows_.value(task_name); }
    void set_row_publishing(const QString& task_name, int row_index, bool publishing);
    void forget_publishing_rows(const QString& task_name) { publishing_rows_.remove(task_name); }

    // The newest work that any turn of the account confirmed, which must not confirm a later post as well.
    QString last_confirmed_marker(const QString& profile_dir) const { return markers_.value(profile_dir); }
    void set_last_confirmed_marker(const QString& profile_dir, const QString& marker) {
        markers_[profile_dir] = marker;
    }

private:
    const TaskBatchStore& batches_;
    std::vector<QueuedJob> task_queue_;
    std::map<JobKey, RunningJob> running_tasks_;
    std::map<JobKey, JobState> task_run_states_;
    std::set<JobKey> operator_paused_;
    QHash<QString, publishing::RowIds> publishing_rows_;
    QHash<QString, QString> markers_;
};

}  // namespace vantelo::shell
