#include "shell/dispatch/job_table.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"
#include "store/names.h"

namespace vantelo::shell {

RunningJob* JobTable::running_job(const JobKey& key) {
    const auto found = running_tasks_.find(key);
    return found == running_tasks_.end() ? nullptr : &found->second;
}

bool JobTable::is_queued(const JobKey& key) const {
    return std::ranges::find(task_queue_, key, &QueuedJob::key) != task_queue_.end();
}

QueuedJob JobTable::take_queued(size_t position) {
    QueuedJob job = std::move(task_queue_.at(position));
    task_queue_.erase(task_queue_.begin() + static_cast<std::ptrdiff_t>(position));
    return job;
}

bool JobTable::remove_queued(const JobKey& key) {
    return std::erase_if(task_queue_, [&](const QueuedJob& job) { return job.key == key; }) > 0;
}

JobState JobTable::state(const JobKey& key) const {
    const auto found = task_run_states_.find(key);
    return found == task_run_states_.end() ? JobState::NotStarted : found->second;
}

void JobTable::set_paused_by_operator(const JobKey& key, bool paused) {
    if (paused) {
        operator_paused_.insert(key);
    } else {
        operator_paused_.erase(key);
    }
}

QStringList JobTable::cached_task_account_names(const QString& task_path) const {
    return distinct_names(batches_.task_batch_accounts(file_name(task_path)));
}

std::vector<JobKey> JobTable::task_worker_keys(const QString& task_path) const {
    std::vector<JobKey> keys;
    const JobKey first = account_task_key(task_path, {});
    for (const QString& name : cached_task_account_names(task_path)) keys.push_back({first.task_path, trim(name)});

    // A copied or hand-edited workbook has accounts that its record does not know. Every job has a state.
    for (auto entry = task_run_states_.lower_bound(first);
         entry != task_run_states_.end() && entry->first.task_path == first.task_path; ++entry) {
        if (std::ranges::find(keys, entry->first) == keys.end()) keys.push_back(entry->first);
    }
    if (keys.empty()) keys.push_back(account_task_key(task_path, file_stem(task_path)));
    return keys;
}

JobState JobTable::task_state(const QString& task_path) const {
    std::vector<JobState> states;
    for (const JobKey& key : task_worker_keys(task_path)) states.push_back(state(key));
    return combined_state(states);
}

bool JobTable::task_is_active(const QString& task_path) const {
    return std::ranges::any_of(task_worker_keys(task_path), [this](const JobKey& key) { return is_active(key); });
}

bool JobTable::task_is_running(const QString& task_path) const {
    return std::ranges::any_of(task_worker_keys(task_path), [this](const JobKey& key) { return is_running(key); });
}

void JobTable::forget_task(const QString& task_path) {
    for (const JobKey& key : task_worker_keys(task_path)) {
        if (is_running(key)) continue;
        remove_queued(key);
        task_run_states_.erase(key);
        operator_paused_.erase(key);
    }
}

void JobTable::set_row_publishing(const QString& task_name, int row_index, bool publishing) {
    publishing::RowIds& rows = publishing_rows_[task_name];
    if (publishing) {
        rows.insert(row_index);
    } else {
        rows.erase(row_index);
    }
    if (rows.empty()) publishing_rows_.remove(task_name);
}

}  // namespace vantelo::shell
