#include "support/shell/desk_fixture.h"

#include "store/data_root.h"
#include "store/names.h"
#include "support/checks.h"
#include "support/shell/task_files.h"

namespace vantelo::test {

using namespace publishing;

DeskFixture::DeskFixture()
    : store(data_config_path(ensure_user_data_layout(folder.path())), clock),
      records(data_records_path(folder.path()), clock),
      tasks(folder.path(), folder.path()),
      // Ports that need no privileges, but on which no Chrome of another test listens.
      accounts({store, {}, clock, {.first = 1100, .last = 1199}}, data_profiles_dir(folder.path())),
      log(paths.runtime_log_file(), clock),
      desk({store, records, accounts, log, views, prompts, clock}, paths, machine()) {}

DeskFixture::~DeskFixture() {
    desk.pool.shutdown_reusable_worker_pool();
}

shell::DeskMachine DeskFixture::machine() {
    const auto make_worker = [this] {
        clock.advance(worker_creation);
        workers.push_back(std::make_shared<FakeWorker>());
        workers.back()->fails_to_start = workers_fail_to_start;
        return workers.back();
    };
    const auto read_cpu = [this] { return cpu_times_ = {cpu_times_.busy + cpu_load, cpu_times_.total + 1}; };
    return {.make_worker = make_worker, .readings = {[this] { return memory; }, read_cpu}};
}

Account DeskFixture::add_account(const QString& name) {
    const std::vector<Account> known = store.accounts();
    if (const auto found = std::ranges::find(known, name, &Account::name); found != known.end()) return *found;
    const Account account{.name = name,
                          .profile_dir = join_path(data_profiles_dir(folder.path()), name),
                          .port = 1100 + static_cast<int>(known.size())};
    store.upsert_account(account);
    return account;
}

QString DeskFixture::add_task(const QString& name, const QStringList& row_accounts, const TaskSettings& settings) {
    for (const QString& account : distinct_names(row_accounts)) add_account(account);
    const QString path = join_path(data_tasks_dir(folder.path()), name + ".xlsx");
    write_task(store, path, video_rows(folder.path(name), row_accounts), settings);
    return path;
}

QString DeskFixture::start_task(const QString& name, const QStringList& row_accounts, const TaskSettings& settings) {
    const QString path = add_task(name, row_accounts, settings);
    desk.starter.execute_task_file(path);
    return path;
}

std::optional<DeskFixture::Turn> DeskFixture::try_launch(bool browser_ready) {
    const auto newcomer = [this]() -> const shell::RunningJob* {
        for (const auto& [key, job] : desk.jobs.running_tasks()) {
            // A job that comes back on another worker, after its first died, is new too.
            const auto known = known_running_.find(key);
            if (known == known_running_.end() || known->second != &job.controller.worker()) return &job;
        }
        return nullptr;
    };
    if (!newcomer()) {
        clock.advance(1s);
        desk.dispatcher.pump_task_queue();
    }
    const shell::RunningJob* running = newcomer();
    if (!running) return {};

    known_running_[running->key] = &running->controller.worker();
    Turn turn{.key = running->key, .worker = static_cast<FakeWorker*>(&running->controller.worker())};
    // Without the event loop, in which the dispatcher's own timer would launch more.
    BackgroundJob::wait_for_all(60s);
    turn.job = turn.worker->take_job().value_or(AccountJob{});
    if (browser_ready) report(turn, BrowserReadyEvent{});
    return turn;
}

DeskFixture::Turn DeskFixture::launch() {
    if (std::optional<Turn> turn = try_launch()) return *turn;
    throw RuntimeError("no job started:\n" + log_text());
}

void DeskFixture::report(const Turn& turn, WorkerEvent event) {
    if (std::holds_alternative<FinishedEvent>(event) || std::holds_alternative<FailedEvent>(event)) {
        known_running_.erase(turn.key);
    }
    turn.worker->send(std::move(event));
    desk.supervisor.poll_account_workers();
}

int DeskFixture::publish_row(const Turn& turn) {
    const AccountJob& job = turn.job;
    for (const TaskRow& row : job.task_rows) {
        const bool done = job.completed.contains(row.index) || job.turn.interval_skip_row_indices.contains(row.index);
        if (done || row.account() != job.account.name) continue;
        RowIds completed = job.completed;
        completed.insert(row.index);
        report(turn, ProgressEvent{turn.key.task_name(), completed, job.total, 1, job.account.name});
        return row.index;
    }
    throw RuntimeError("the job has no row left");
}

void DeskFixture::finish(const Turn& turn, RunResult result) {
    report(turn, FinishedEvent{std::move(result)});
}

QString DeskFixture::state(const QString& task_path) const {
    return shell::job_state_text(desk.jobs.task_state(task_path));
}

QString DeskFixture::state(const Turn& turn) const {
    return shell::job_state_text(desk.jobs.state(turn.key));
}

TaskError DeskFixture::error(const QString& task_path) const {
    return store.task_error(file_name(task_path)).value_or(TaskError{});
}

QString DeskFixture::log_text() {
    log.flush_pending_logs();
    return QFile::exists(paths.runtime_log_file()) ? folder.read("assets/运行日志.txt") : "";
}

}  // namespace vantelo::test
