#include "shell/dispatch/job_finisher.h"

#include "base/path.h"
#include "base/text.h"
#include "shell/startup/crash_diagnostics.h"

namespace vantelo::shell {
namespace {

using publishing::RunResult;

bool verification_timed_out(const std::optional<RunResult>& result) {
    return result && result->account_stop &&
           result->account_stop->reason == publishing::AccountStopReason::VerificationTimeout;
}

const QString WORKER_DIED = "账号工作进程异常退出";
const QString WORKER_FAILED = "账号工作进程遇到内部错误";

// The operator reads a sentence; the trace goes to the crash records.
QString failure_reason(const QString& error_text) {
    const QString message = message_of_trace(error_text);
    if (message.isEmpty()) return WORKER_DIED;
    const bool chinese = std::ranges::any_of(message, [](QChar c) { return c.script() == QChar::Script_Han; });
    return chinese ? message : fmt("{}（{}）", WORKER_FAILED, message);
}

// A worker that died may have clicked "发布" first; such a row was written down as "待确认" before its click.
FailureReport explain_job_failure(const QString& reason) {
    if (!reason.startsWith(WORKER_DIED) && !reason.startsWith(WORKER_FAILED)) return explain_publish_failure(reason);
    return {"账号工作进程", reason,
            "正在发布的行若已点击发布，已记为待确认：作品可能已经发布到账号中，请先在抖音创作者中心的作品管理中核对，"
            "本机不会自动再次发布它；尚未点击发布的行保持待发布，重新启动任务即可继续。"};
}

}  // namespace

void JobFinisher::queued_task_finished(const JobKey& key, const std::optional<RunResult>& result) {
    RunningJob job = take_running(key, !verification_timed_out(result));
    job.controller.release();
    if (result && !result->last_confirmed_marker.isEmpty()) {
        context_.jobs.set_last_confirmed_marker(job.context.account.profile_dir, result->last_confirmed_marker);
    }

    const publishing::RowIds completed = context_.store.task_progress_snapshot(key.task_name()).completed;
    const TurnVerdict verdict = judge_turn(job.context, result, completed, job.stopped_as);
    if (verdict.error) context_.store.set_task_error(key.task_name(), *verdict.error);
    if (verdict.state == JobState::Queued) return queue_next_turn(std::move(job), *result, verdict.remaining);

    log_end(job, result);
    if (result && result->account_stop) control_.stop_account_tasks(key.account_name, *result->account_stop);
    close_job(key, verdict.state);
    if (context_.jobs.idle()) context_.log.append_log("全部排队任务已经执行结束。");
}

void JobFinisher::queued_task_failed(const JobKey& key, const QString& error_text) {
    RunningJob job = take_running(key, false);
    job.controller.retire();
    context_.log.append_log(fmt("任务执行异常：{} / {}", key.task_name(), key.account_name));

    const bool stopped = job.stopped_as == JobState::Stopped;
    if (!stopped) {
        const FailureReport report = explain_job_failure(failure_reason(error_text));
        context_.store.set_task_error(key.task_name(), {report.stage, report.reason, report.advice});
        context_.log.append_log(fmt("失败阶段：{}", report.stage));
        context_.log.append_log(fmt("原始原因：{}", report.reason));
        context_.log.append_log(fmt("处理建议：{}", report.advice));
    }
    // A worker that merely ended has no trace, only the sentence.
    if (message_of_trace(error_text) != trim(error_text)) {
        const auto record = write_worker_failure_report(crash_log_dir_, error_text, context_.clock);
        if (record) context_.log.append_log(fmt("错误详情已写入崩溃记录：{}", file_name(*record)));
    }
    close_job(key, stopped ? JobState::Stopped : JobState::Abnormal);
}

RunningJob JobFinisher::take_running(const JobKey& key, bool verification_resolved) {
    RunningJob job = std::move(context_.jobs.running_tasks().extract(key).mapped());
    sms_.finish_sms_verification(key, verification_resolved);
    context_.jobs.forget_publishing_rows(key.task_name());
    return job;
}

void JobFinisher::queue_next_turn(RunningJob job, const RunResult& result, int remaining) {
    const int interval = result.next_interval_seconds;
    if (interval > 0) job.context.not_before_at = context_.clock.monotonic() + Seconds(interval);
    const bool held = maintenance_.raised() || context_.jobs.paused_by_operator(job.key);
    context_.jobs.enqueue({job.key, std::move(job.context)});
    context_.jobs.set_state(job.key, held ? JobState::Paused : JobState::Queued);

    const QString& account = job.key.account_name;
    if (result.failed > 0) {
        context_.log.append_log(
            fmt("任务组轮换：{} 本轮失败行已跳过；该账号仍有 {} 条可继续视频，已排到任务队尾", account, remaining));
    } else {
        context_.log.append_log(
            fmt("任务组轮换：{} 本轮完成；浏览器进程已关闭并释放资源；该账号剩余 {} 条，已排到任务队尾{}", account,
                remaining, interval > 0 ? fmt("；等待 {} 秒，最后 10 秒再启动浏览器预热", interval) : ""));
    }
    context_.views.refresh_task_page();
    context_.views.refresh_dashboard();
}

void JobFinisher::log_end(const RunningJob& job, const std::optional<RunResult>& result) const {
    const QString task_name = job.key.task_name();
    const QString& account = job.key.account_name;
    const size_t set_aside = job.context.turn.interval_skip_row_indices.size();
    if (set_aside > 0 && !(result && result->daily_limit_reached)) {
        context_.log.append_log(fmt(
            "任务组轮换处理完成：{} 的其他可执行视频已处理；此前失败的 {} 条本次没有再执行，其失败记录仍保留，可单独重发",
            account, set_aside));
    }
    context_.log.append_log(
        fmt("账号任务结束：{} / {}；结果：{}", task_name, account, result ? result->summary() : "无"));
    if (result && result->task_hold && !result->account_stop) {
        context_.log.append_log(
            fmt("账号任务已止损暂停：{} / {}；{}。后续未执行行保持待发布，可在页面恢复正常后重新开始该任务", task_name,
                account, result->task_hold->message));
    }
}

void JobFinisher::close_job(const JobKey& key, JobState state) {
    context_.jobs.set_state(key, state);
    context_.jobs.set_paused_by_operator(key, false);
    cleanups_.flush(key.task_path);
    if (context_.jobs.idle()) cleanups_.flush_all();
    context_.views.refresh_runtime_views();
}

}  // namespace vantelo::shell
