// Ends a job that has left its worker: back into the queue for another turn, or into its final state.
#pragma once

#include "shell/dispatch/job_control.h"
#include "shell/dispatch/row_cleanup_batcher.h"
#include "shell/dispatch/turn_verdict.h"

namespace vantelo::shell {

class JobFinisher {
public:
    // A failed worker's trace goes into a report in `crash_log_dir`.
    JobFinisher(DispatchContext context, JobControl& control, SmsHold& sms, const MaintenanceHold& maintenance,
                RowCleanupBatcher& cleanups, QString crash_log_dir)
        : context_(context),
          control_(control),
          sms_(sms),
          maintenance_(maintenance),
          cleanups_(cleanups),
          crash_log_dir_(std::move(crash_log_dir)) {}

    // Both are for a running job.
    void queued_task_finished(const JobKey& key, const std::optional<publishing::RunResult>& result);
    void queued_task_failed(const JobKey& key, const QString& error_text);

private:
    RunningJob take_running(const JobKey& key, bool verification_resolved);
    void queue_next_turn(RunningJob job, const publishing::RunResult& result, int remaining);
    void log_end(const RunningJob& job, const std::optional<publishing::RunResult>& result) const;
    void close_job(const JobKey& key, JobState state);

    DispatchContext context_;
    JobControl& control_;
    SmsHold& sms_;
    const MaintenanceHold& maintenance_;
    RowCleanupBatcher& cleanups_;
    const QString crash_log_dir_;
};

}  // namespace vantelo::shell
