// Reads what the workers report and applies it. Workers never write the configuration themselves.
#pragma once

#include "shell/dispatch/job_finisher.h"

namespace vantelo::shell {

class JobSupervisor {
public:
    JobSupervisor(DispatchContext context, WorkerPool& pool, Dispatcher& dispatcher, JobFinisher& finisher,
                  SmsHold& sms, MaintenanceHold& maintenance, RowCleanupBatcher& cleanups)
        : context_(context),
          pool_(pool),
          dispatcher_(dispatcher),
          finisher_(finisher),
          sms_(sms),
          maintenance_(maintenance),
          cleanups_(cleanups) {}

    // One pass, which never waits and saves the configuration at most once.
    void poll_account_workers();
    // For the close: ends every running job's worker, and keeps what it reported until then.
    void stop_all_workers();

private:
    using Ending = std::variant<publishing::FinishedEvent, publishing::FailedEvent>;

    void with_one_save(const std::function<void()>& work);
    void supervise_jobs();
    std::optional<Ending> follow(RunningJob& job);
    std::optional<Ending> drain_events(RunningJob& job);

    void apply(RunningJob& job, const publishing::LogEvent& event);
    void apply(RunningJob& job, const publishing::BrowserReadyEvent& event);
    void apply(RunningJob& job, const publishing::ProgressEvent& event);
    void apply(RunningJob& job, const publishing::RowStatusEvent& event);
    void apply(RunningJob& job, const publishing::AccountUpdateEvent& event);
    void apply(RunningJob& job, const publishing::TaskRowCleanupEvent& event);
    void apply(RunningJob& job, const publishing::VerificationRequiredEvent& event);
    void apply(RunningJob& job, const publishing::VerificationStillRequiredEvent& event);
    void apply(RunningJob& job, const publishing::VerificationResolvedEvent& event);
    void apply(RunningJob& job, const publishing::VerificationTimeoutEvent& event);

    DispatchContext context_;
    WorkerPool& pool_;
    Dispatcher& dispatcher_;
    JobFinisher& finisher_;
    SmsHold& sms_;
    MaintenanceHold& maintenance_;
    RowCleanupBatcher& cleanups_;
    bool save_failing_ = false;
};

}  // namespace vantelo::shell
