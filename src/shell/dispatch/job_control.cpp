#include "shell/dispatch/job_control.h"

#include "base/path.h"
#include "base/text.h"

namespace vantelo::shell {
namespace {

// Far more than a worker and its Chrome take to end; it only keeps the wait from lasting for ever.
constexpr Seconds PROFILE_CLOSE_LIMIT = 30s;

QString account_stop_label(publishing::AccountStopReason reason) {
    switch (reason) {
        case publishing::AccountStopReason::PlatformDailyLimit:
            return "平台今日投稿已达上限";
        case publishing::AccountStopReason::LoginRequired:
            return "账号未登录或登录已失效";
        case publishing::AccountStopReason::VerificationTimeout:
            return "短信验证等待超时";
    }
    return "账号异常";
}

}  // namespace

void JobControl::pause_task(const QString& task_path) {
    bool paused = false;
    for (const JobKey& key : context_.jobs.task_worker_keys(task_path)) {
        const RunningJob* job = context_.jobs.running_job(key);
        if (!job || job->stopped_as) continue;
        context_.jobs.set_paused_by_operator(key, true);
        job->controller.pause();
        context_.jobs.set_state(key, JobState::Paused);
        paused = true;
    }
    if (!paused) return;
    context_.log.append_log(fmt("任务已暂停：{}；当前账号发布步骤完成后进入等待。", file_name(task_path)));
    context_.views.refresh_task_page();
}

void JobControl::resume_task(const QString& task_path) {
    if (maintenance_.raised()) {
        return context_.prompts.information("风险巡检优先执行",
                                            "当前处于定时风险巡检时段；巡检结束后才能继续发布任务。");
    }
    if (sms_.pending()) {
        return context_.prompts.information("正在等待短信验证",
                                            "当前处于 10 分钟短信验证等待期；完成验证并点击“已短信验证”后自动恢复。");
    }

    bool resumed = false;
    for (const JobKey& key : context_.jobs.task_worker_keys(task_path)) {
        RunningJob* job = context_.jobs.running_job(key);
        if (job ? job->stopped_as.has_value() : !context_.jobs.is_queued(key)) continue;
        context_.jobs.set_paused_by_operator(key, false);
        context_.jobs.set_state(key, job ? JobState::Running : JobState::Queued);
        if (job) {
            job->pause_safe = false;
            job->controller.resume();
        }
        resumed = true;
    }
    if (!resumed) return;
    context_.log.append_log(fmt("任务继续执行：{}", file_name(task_path)));
    context_.views.refresh_task_page();
    dispatcher_.schedule_task_pump();
}

void JobControl::stop_task(const QString& task_path) {
    if (!context_.jobs.task_is_active(task_path)) return acknowledge_failures(task_path);
    const QString name = file_name(task_path);
    if (!context_.prompts.question("停止任务", fmt("确定停止“{}”吗？\n当前发布步骤结束后将不再执行剩余内容。", name)))
        return;

    const StoppedJobs count = stop_jobs(context_.jobs.task_worker_keys(task_path), JobState::Stopped);
    context_.log.append_log(
        fmt("已请求停止任务：{}；移除排队账号 {} 个，停止运行账号 {} 个", name, count.removed, count.stopped));
    dispatcher_.pump_task_queue();
}

void JobControl::acknowledge_failures(const QString& task_path) {
    bool acknowledged = false;
    for (const JobKey& key : context_.jobs.task_worker_keys(task_path)) {
        if (context_.jobs.state(key) != JobState::Abnormal) continue;
        context_.jobs.set_state(key, JobState::Stopped);
        acknowledged = true;
    }
    if (!acknowledged) return;
    context_.log.append_log(fmt("异常任务已确认停止：{}；对应账号进程和浏览器会话已清理", file_name(task_path)));
    context_.views.refresh_task_page();
}

StoppedJobs JobControl::stop_jobs(const std::vector<JobKey>& keys, JobState end_state) {
    StoppedJobs count;
    for (const JobKey& key : keys) {
        if (RunningJob* job = context_.jobs.running_job(key)) {
            job->stopped_as = end_state;
            job->controller.stop();
            context_.jobs.forget_publishing_rows(key.task_name());
            ++count.stopped;
        } else if (context_.jobs.remove_queued(key)) {
            ++count.removed;
        } else {
            continue;
        }
        context_.jobs.set_state(key, end_state);
        context_.jobs.set_paused_by_operator(key, false);
    }
    context_.views.refresh_task_page();
    return count;
}

void JobControl::stop_account_tasks(const QString& account_name, const publishing::AccountStop& stop) {
    std::vector<JobKey> keys;
    for (const auto& [key, state] : context_.jobs.task_run_states()) {
        if (key.account_name == account_name) keys.push_back(key);
    }
    const StoppedJobs count = stop_jobs(keys, JobState::AccountStopped);

    const QString label = account_stop_label(stop.reason);
    context_.log.append_log(fmt("【{}】账号级全停：{}；移除排队 {} 个，停止运行 {} 个；其他账号继续运行", account_name,
                                label, count.removed, count.stopped));
    dispatcher_.schedule_task_pump();

    const TaskError error{.stage = "账号级安全停止",
                          .reason = first_non_empty({stop.message, label}),
                          .advice = "该账号在全部任务表中的任务已停止；处理账号状态后再由用户手动重新启动。"};
    context_.store.with_one_save([&] {
        for (const JobKey& key : keys) context_.store.set_task_error(key.task_name(), error);
    });
}

void JobControl::stop_profile_jobs(const QString& profile_dir) {
    std::vector<JobKey> keys;
    for (const QueuedJob& job : context_.jobs.task_queue()) {
        if (job.context.account.profile_dir == profile_dir) keys.push_back(job.key);
    }
    for (const auto& [key, job] : context_.jobs.running_tasks()) {
        if (job.context.account.profile_dir == profile_dir) keys.push_back(key);
    }
    const StoppedJobs count = stop_jobs(keys, JobState::Stopped);
    // The task page shows why its task stopped.
    context_.store.with_one_save([&] {
        for (const JobKey& key : keys) {
            context_.store.set_task_error(
                key.task_name(), {.stage = "账号已删除",
                                  .reason = fmt("账号“{}”已被删除，它在本任务中的剩余内容不再执行", key.account_name),
                                  .advice = "如需继续发布这些内容，请重新添加该账号后再启动任务；其他账号不受影响。"});
        }
    });
    if (!keys.empty()) {
        context_.log.append_log(fmt("【{}】账号已删除，已停止它的任务：移除排队 {} 个，停止运行 {} 个",
                                    keys.front().account_name, count.removed, count.stopped));
    }
    // A stopped worker may be past its last look at the stop flag and start Chrome all the same.
    if (!pool_.retire_profile_slots(profile_dir, PROFILE_CLOSE_LIMIT))
        context_.log.append_log(fmt("账号工作进程未能按时结束，其浏览器可能仍在运行：{}", profile_dir));
    dispatcher_.schedule_task_pump();
}

void JobControl::stop_active_sms_verification_account() {
    const std::optional<SmsVerification> active = sms_.active_sms_verification();
    if (!active) return;
    stop_account_tasks(active->key.account_name,
                       {publishing::AccountStopReason::VerificationTimeout, "用户在短信验证窗口选择停止该账号任务"});
    sms_.finish_sms_verification(active->key, false);
}

}  // namespace vantelo::shell
