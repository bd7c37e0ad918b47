// The parts that run publishing from the window's side, put together, with the timers that drive them.
#pragma once

#include <QTimer>

#include "shell/app_paths.h"
#include "shell/dispatch/job_supervisor.h"
#include "shell/dispatch/task_starter.h"

namespace vantelo::shell {

struct DeskServices {
    JsonStore& store;
    PublishRecordStore& records;
    publishing::AccountService& accounts;
    RunLog& log;
    ViewRefresh& views;
    Prompts& prompts;
    Clock& clock;
};

// What the desk asks of the machine.
struct DeskMachine {
    QString worker_program = platform::current_executable();
    WorkerPool::WorkerFactory make_worker = [] { return std::make_shared<publishing::WorkerProcess>(); };
    ResourceReadings readings;
};

class PublishingDesk {
public:
    PublishingDesk(const DeskServices& services, const AppPaths& paths, DeskMachine machine = {});

    void start_timers();
    // What a window that ended without its last saves left undone: the rows to empty and the progress of their posts.
    void recover_after_start();
    // Drops the queue, ends the workers and their browsers, and empties the rows that are published.
    void shut_down();

    JobTable jobs;
    const DispatchContext context;
    RunOptions options;
    WorkerPool pool;
    ResourceGuard guard;
    MaintenanceHold maintenance;
    SmsHold sms;
    RowCleanupBatcher cleanups;
    JobLauncher launcher;
    Dispatcher dispatcher;
    TaskStarter starter;
    JobControl control;
    JobFinisher finisher;
    JobSupervisor supervisor;

private:
    PublishRecordStore& records_;
    QTimer worker_timer_;
    QTimer task_row_cleanup_timer_;
    QTimer recovery_timer_;
};

}  // namespace vantelo::shell
