#include "shell/dispatch/publishing_desk.h"

#include "base/text.h"
#include "shell/dispatch/recorded_progress.h"
#include "store/data_root.h"

namespace vantelo::shell {

PublishingDesk::PublishingDesk(const DeskServices& services, const AppPaths& paths, DeskMachine machine)
    : jobs(services.store),
      context{services.store, jobs, services.log, services.views, services.prompts, services.clock},
      options{.max_workers = services.store.max_workers(), .headless = services.store.headless()},
      pool(machine.worker_program, machine.make_worker),
      guard(services.store, jobs, services.clock, machine.readings),
      maintenance(context, pool),
      sms(context),
      cleanups(services.records, services.log, services.clock, data_tasks_dir(paths.user_data_root)),
      launcher(context, pool, services.accounts, paths.app_dir),
      dispatcher(context, pool, guard, launcher, sms, maintenance),
      starter(context, services.records, dispatcher, guard, maintenance, options),
      control(context, dispatcher, pool, sms, maintenance),
      finisher(context, control, sms, maintenance, cleanups, paths.crash_log_dir()),
      supervisor(context, pool, dispatcher, finisher, sms, maintenance, cleanups),
      records_(services.records) {
    // Woken by the workers' news; the timer also notices what comes without any, such as a launch that failed.
    QObject::connect(&pool, &WorkerPool::events_arrived, &worker_timer_, [this] {
        if (worker_timer_.isActive()) supervisor.poll_account_workers();
    });
    worker_timer_.callOnTimeout([this] { supervisor.poll_account_workers(); });
    task_row_cleanup_timer_.callOnTimeout([this] { cleanups.flush_stale_task_row_cleanups(); });
    recovery_timer_.callOnTimeout([this] { recover_after_start(); });
    recovery_timer_.setSingleShot(true);
}

void PublishingDesk::start_timers() {
    worker_timer_.start(250ms);
    task_row_cleanup_timer_.start(60s);
    recovery_timer_.start(1200ms);
}

void PublishingDesk::recover_after_start() {
    // The progress is saved before the rows go, so a close in between cannot leave an emptied row uncounted.
    cleanups.recover_pending_task_row_cleanups(
        [this](const QString& task_path) { restore_recorded_progress(context, records_, task_path); });
}

void PublishingDesk::shut_down() {
    for (QTimer* timer : {&worker_timer_, &task_row_cleanup_timer_, &recovery_timer_}) timer->stop();
    const size_t queued_count = jobs.task_queue().size();
    const size_t running_count = jobs.running_tasks().size();
    jobs.clear_queue();
    supervisor.stop_all_workers();
    cleanups.finish();
    if (queued_count + running_count > 0) {
        context.log.append_log(
            fmt("软件关闭：已取消排队 {} 个，停止运行 {} 个账号任务。", queued_count, running_count));
    }
}

}  // namespace vantelo::shell
