// An account job: one account's share of one task workbook, while it waits and while it runs.
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "publishing/worker/protocol.h"
#include "store/config/task_state_store.h"

namespace vantelo::shell {

struct JobKey {
    QString task_path;
    QString account_name;

    // The name under which the configuration knows the workbook.
    QString task_name() const;

    bool operator==(const JobKey&) const = default;
    bool operator<(const JobKey& other) const {
        return std::tie(task_path, account_name) < std::tie(other.task_path, other.account_name);
    }
};

JobKey account_task_key(const QString& task_path, const QString& account_name);

enum class JobState {
    NotStarted,
    Queued,
    Running,
    Paused,
    Stopped,
    Completed,
    Abnormal,
    DailyLimit,
    WaitingForSms,
    AccountStopped,
    VerificationTimeout,
};

QString job_state_text(JobState state);
// The state of a workbook whose jobs have these states.
JobState combined_state(const std::vector<JobState>& states);
// Queued, running or paused.
bool is_under_way(JobState state);

// Travels with the job from the queue to a worker and, for its next turn, back.
struct JobContext {
    // As it was when the job was queued. Each turn reads the account again by its profile folder.
    Account account;
    bool headless = true;
    bool dry_run = false;
    // 0: no limit.
    int daily_limit = 0;
    int published_today = 0;
    // The local day of that count.
    QDate counted_on;
    // The task group: its jobs run one at a time, and groups take turns.
    QString logical_task_id;
    // Confirmed posts after which the job goes back into the queue. 0: it runs through, as retries and tests do.
    int round_quantum = 0;
    // Shared by the jobs of one start.
    std::shared_ptr<const TaskRows> task_rows;
    std::shared_ptr<const TaskSettings> task_settings;
    // The rows that this job has to publish.
    publishing::RowIds own_rows;
    publishing::TurnSettings turn;

    // What earlier turns left: the end of the pause between posts, in monotonic time, the last failure, and for each
    // row the turns running in which it lost the browser.
    std::optional<Seconds> not_before_at;
    std::optional<TaskError> interval_last_failure;
    std::map<int, int> disconnected_turns;

    bool fair_rotation() const { return round_quantum > 0; }
};

}  // namespace vantelo::shell
