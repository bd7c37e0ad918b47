// A publishing desk on real stores and workbooks, with fake workers and a clock that the test moves.
#pragma once

#include "shell/dispatch/publishing_desk.h"
#include "store/workbook/task_service.h"
#include "support/clocks.h"
#include "support/shell/fake_prompts.h"
#include "support/shell/fake_worker.h"
#include "support/temp_dir.h"

namespace vantelo::test {

// No timer of the desk is started: the test calls `launch` and `poll`.
class DeskFixture {
public:
    // One job in the hands of a fake worker.
    struct Turn {
        shell::JobKey key;
        publishing::AccountJob job;
        FakeWorker* worker = nullptr;

        bool stop_requested() const { return worker->run_signals().stop_event->is_set(); }
        bool pause_requested() const { return worker->run_signals().pause_event->is_set(); }
    };

    DeskFixture();
    ~DeskFixture();

    // Nothing happens for a name that exists.
    Account add_account(const QString& name);
    // A workbook with one row for each entry of `row_accounts`, its accounts and its batch record. Returns its path.
    QString add_task(const QString& name, const QStringList& row_accounts, const TaskSettings& settings = {});
    QString start_task(const QString& name, const QStringList& row_accounts, const TaskSettings& settings = {});

    // Lets a second pass and pumps. A job that starts has its browser ready unless told otherwise.
    std::optional<Turn> try_launch(bool browser_ready = true);
    // Throws when no job starts.
    Turn launch();
    // Sends the event and lets the supervisor read it.
    void report(const Turn& turn, publishing::WorkerEvent event);
    // Reports the job's next row as published, and returns it.
    int publish_row(const Turn& turn);
    void finish(const Turn& turn, publishing::RunResult result = {});

    QString state(const QString& task_path) const;
    QString state(const Turn& turn) const;
    TaskError error(const QString& task_path) const;
    QString log_text();

    TempDir folder;
    const shell::AppPaths paths{folder.path(), folder.path()};
    TestClock clock;
    JsonStore store;
    PublishRecordStore records;
    TaskService tasks;
    publishing::AccountService accounts;
    shell::RunLog log;
    shell::ViewRefresh views;
    FakePrompts prompts;

    platform::MemoryReading memory{.total_bytes = 16LL << 30, .available_bytes = 8LL << 30};
    double cpu_load = 0.1;
    bool workers_fail_to_start = false;
    // How long taking a new worker holds up the dispatcher.
    Seconds worker_creation = 0s;
    std::vector<std::shared_ptr<FakeWorker>> workers;
    shell::PublishingDesk desk;

private:
    shell::DeskMachine machine();

    platform::CpuTimes cpu_times_;
    // With the worker that each runs on.
    std::map<shell::JobKey, const publishing::WorkerProcess*> known_running_;
};

}  // namespace vantelo::test
