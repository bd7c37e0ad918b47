#include "shell/dispatch/job_supervisor.h"

#include <algorithm>

#include "base/text.h"

namespace vantelo::shell {

using namespace publishing;

void JobSupervisor::poll_account_workers() {
    cleanups_.drain_task_row_cleanup_results();
    with_one_save([this] { supervise_jobs(); });
    maintenance_.announce_if_drained();
}

void JobSupervisor::stop_all_workers() {
    for (auto& [key, job] : context_.jobs.running_tasks()) {
        job.stopped_as = JobState::Stopped;
        job.controller.retire();
    }
    pool_.shutdown_reusable_worker_pool();
    with_one_save([this] {
        for (auto& [key, job] : context_.jobs.running_tasks()) drain_events(job);
    });
    context_.jobs.running_tasks().clear();
}

// A full disk must not stop supervision. The changes stay in memory, and go out with a later save. The disk is not
// waited for: its flushes take longer than a frame when the machine is busy.
void JobSupervisor::with_one_save(const std::function<void()>& work) {
    try {
        context_.store.with_one_background_save(work);
        save_failing_ = false;
    } catch (const IoError& error) {
        if (!std::exchange(save_failing_, true)) {
            context_.log.append_log(fmt("任务进度暂时无法保存，稍后自动重试：{}", error.message()));
        }
    }
}

void JobSupervisor::supervise_jobs() {
    std::vector<std::pair<JobKey, Ending>> ended;
    for (auto& [key, job] : context_.jobs.running_tasks()) {
        if (std::optional<Ending> ending = follow(job)) ended.emplace_back(key, std::move(*ending));
    }
    for (const auto& [key, ending] : ended) {
        if (const auto* finished = std::get_if<FinishedEvent>(&ending)) {
            finisher_.queued_task_finished(key, finished->result);
        } else {
            finisher_.queued_task_failed(key, std::get<FailedEvent>(ending).error);
        }
    }
    // Only now: one of these ends may have stopped an account whose other jobs were still queued.
    if (!ended.empty()) dispatcher_.pump_task_queue();
}

std::optional<JobSupervisor::Ending> JobSupervisor::follow(RunningJob& job) {
    // The stop for an account's deletion ends the worker on the spot; what it sent before still counts.
    if (job.stopped_as && !pool_.holds_slot(job.controller.slot_id()))
        return drain_events(job).value_or(FinishedEvent{});
    if (const auto error = pool_.launch_error(job.controller.slot_id())) return FailedEvent{*error};
    // Asked first, so that the last words of a worker that dies meanwhile are still read.
    const std::optional<int> exit_code = job.controller.worker().exit_code();
    if (std::optional<Ending> ending = drain_events(job)) return ending;
    if (exit_code) return FailedEvent{fmt("账号工作进程异常退出，退出码：{}", *exit_code)};
    return {};
}

std::optional<JobSupervisor::Ending> JobSupervisor::drain_events(RunningJob& job) {
    std::optional<Ending> ending;
    const auto handle = [&]<typename Event>(const Event& event) {
        if constexpr (std::is_constructible_v<Ending, Event>) {
            ending = event;
        } else {
            apply(job, event);
        }
    };
    while (!ending) {
        try {
            const std::optional<WorkerEvent> event = job.controller.worker().take_event();
            if (!event) break;
            std::visit(handle, *event);
        } catch (const Error& error) {
            context_.log.append_log(fmt("账号状态回传失败：{}", error.message()));
        }
    }
    return ending;
}

void JobSupervisor::apply(RunningJob& job, const LogEvent& event) {
    static const QStringList interval_ends{LOG_INTERVAL_ENDED, LOG_INTERVAL_STOPPED, LOG_PREPARING_ROW};
    context_.log.append_log(event.message);
    if (event.message.contains(LOG_PAUSED_AT_SAFE_POINT)) job.pause_safe = true;
    maintenance_.end_turn_if_parked(job);

    const bool waiting = event.message.contains(LOG_INTERVAL_BEGAN) ||
                         (job.interval_waiting && !contains_any(event.message, interval_ends));
    if (std::exchange(job.interval_waiting, waiting) != waiting) dispatcher_.schedule_task_pump();
}

void JobSupervisor::apply(RunningJob& job, const BrowserReadyEvent&) {
    job.browser_ready = true;
    dispatcher_.schedule_task_pump();
}

void JobSupervisor::apply(RunningJob& job, const ProgressEvent& event) {
    const QString task_name = job.key.task_name();
    // A retry knows only its own rows, and a restart only those that are not emptied yet: the total never shrinks.
    TaskProgress progress = context_.store.task_progress_snapshot(task_name);
    progress.completed.insert(event.completed.begin(), event.completed.end());
    context_.store.set_task_progress(task_name, progress.completed, std::max(progress.total, event.total));
    if (event.daily_increment > 0) {
        const int counted =
            context_.store.add_task_daily_published(task_name, event.daily_increment, job.key.account_name);
        // The counter starts again when the date moves, also when the clock is set back: only a later day does so.
        const QDate today = context_.clock.today();
        const bool new_day = job.context.counted_on.isValid() && today > job.context.counted_on;
        job.context.published_today =
            new_day ? counted : std::max(counted, job.context.published_today + event.daily_increment);
        job.context.counted_on = std::max(job.context.counted_on, today);
    }
    context_.views.publish_progress();
}

void JobSupervisor::apply(RunningJob& job, const RowStatusEvent& event) {
    context_.jobs.set_row_publishing(job.key.task_name(), event.row_index, event.status == RowState::Publishing);
}

// The worker's copy of the account is as old as its job, so only what a worker finds out is taken from it.
void JobSupervisor::apply(RunningJob&, const AccountUpdateEvent& event) {
    context_.store.update_account(event.account.profile_dir, [&](Account& stored) {
        stored.status = event.account.status;
        stored.status_detail = event.account.status_detail;
        stored.cookie_secret = event.account.cookie_secret;
    });
}

void JobSupervisor::apply(RunningJob&, const TaskRowCleanupEvent& event) {
    cleanups_.queue_task_row_cleanup(
        {event.cleanup_id, event.task_path, event.row_index, event.account_name, event.media_path});
}

void JobSupervisor::apply(RunningJob& job, const VerificationRequiredEvent& event) {
    sms_.begin_sms_verification(job, event);
}

void JobSupervisor::apply(RunningJob& job, const VerificationStillRequiredEvent&) {
    sms_.ask_again(job.key.account_name);
}

void JobSupervisor::apply(RunningJob& job, const VerificationResolvedEvent&) {
    sms_.finish_sms_verification(job.key, true);
}

void JobSupervisor::apply(RunningJob& job, const VerificationTimeoutEvent&) {
    sms_.finish_sms_verification(job.key, false);
}

}  // namespace vantelo::shell
