// The operator's pause, resume and stop, and the stop of one account in every task.
#pragma once

#include "shell/dispatch/dispatcher.h"

namespace vantelo::shell {

struct StoppedJobs {
    int removed = 0;
    int stopped = 0;
};

// A running job is only asked; it obeys at its next safe point and ends through the supervisor.
class JobControl {
public:
    JobControl(DispatchContext context, Dispatcher& dispatcher, WorkerPool& pool, SmsHold& sms,
               const MaintenanceHold& maintenance)
        : context_(context), dispatcher_(dispatcher), pool_(pool), sms_(sms), maintenance_(maintenance) {}

    // Holds only the account that runs.
    void pause_task(const QString& task_path);
    void resume_task(const QString& task_path);
    // Asks first.
    void stop_task(const QString& task_path);
    // Without a question or a log line.
    StoppedJobs stop_jobs(const std::vector<JobKey>& keys, JobState end_state);

    void stop_account_tasks(const QString& account_name, const publishing::AccountStop& stop);
    // Of every task, for an account that is about to go. Without a question. Unlike the other stops it does not
    // wait for the worker to obey: it returns once the account's workers and Chrome are gone, so that nothing
    // starts that Chrome again and recreates the profile folder.
    void stop_profile_jobs(const QString& profile_dir);
    void stop_active_sms_verification_account();

private:
    void acknowledge_failures(const QString& task_path);

    DispatchContext context_;
    Dispatcher& dispatcher_;
    WorkerPool& pool_;
    SmsHold& sms_;
    const MaintenanceHold& maintenance_;
};

}  // namespace vantelo::shell
