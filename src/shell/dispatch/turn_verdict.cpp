#include "shell/dispatch/turn_verdict.h"

#include <algorithm>

#include "base/text.h"

namespace vantelo::shell {
namespace {

using publishing::RowIds;
using publishing::RunResult;

constexpr int MAX_DISCONNECTED_TURNS = 3;

TaskError explained(const QString& reason, int row = 0) {
    const FailureReport report = explain_publish_failure(reason);
    return {report.stage, report.reason, report.advice, row};
}

std::optional<TaskError> row_failure(const RunResult& result) {
    if (!result.error) return {};
    const auto& [report, row, media] = *result.error;
    return TaskError{report.stage, report.reason, report.advice, row, media};
}

void note_turn(JobContext& job, const RunResult& result) {
    RowIds& set_aside = job.turn.interval_skip_row_indices;
    set_aside.insert(result.skipped_row_indices.begin(), result.skipped_row_indices.end());
    set_aside.insert(result.failed_row_indices.begin(), result.failed_row_indices.end());
    if (result.error && (result.failed > 0 || !job.interval_last_failure))
        job.interval_last_failure = row_failure(result);

    std::map<int, int> disconnected;
    for (const int id : result.disconnected_row_indices) disconnected[id] = job.disconnected_turns[id] + 1;
    job.disconnected_turns = std::move(disconnected);
}

// Why the job cannot go on although it has rows left.
std::optional<TaskError> obstacle(const JobContext& job, const RunResult& result) {
    if (result.task_hold) {
        TaskError error = row_failure(result).value_or(explained(result.task_hold->message));
        error.reason = first_non_empty({result.task_hold->message, error.reason});
        return error;
    }
    for (const auto& [id, turns] : job.disconnected_turns) {
        if (turns >= MAX_DISCONNECTED_TURNS) {
            return explained(fmt("浏览器连接已断开，该条连续 {} 轮未能提交发布", turns), id + 1);
        }
    }
    return {};
}

TurnVerdict another_turn(const JobContext& job, const RunResult& result, int remaining) {
    TurnVerdict verdict{.state = JobState::Queued, .remaining = remaining};
    if (result.failed > 0) {
        verdict.error = job.interval_last_failure.value_or(
            TaskError{"发布页面操作", "本轮有一条视频发布失败", "失败行已保留，可稍后从发布记录单独重发。"});
    }
    return verdict;
}

TurnVerdict failure(const JobContext& job) {
    return {JobState::Abnormal,
            job.interval_last_failure.value_or(
                TaskError{"发布页面操作", "发布流程没有返回成功结果", "请查看下方运行日志，并切换可视模式重试一次。"})};
}

}  // namespace

TurnVerdict judge_turn(JobContext& job, const std::optional<RunResult>& result, const RowIds& completed,
                       std::optional<JobState> stopped_as) {
    if (stopped_as) return {*stopped_as};
    if (!result) {
        if (job.dry_run) return {JobState::Completed};
        return {JobState::Abnormal, TaskError{.reason = "任务表格不存在，未执行的行没有发布。"}};
    }

    note_turn(job, *result);
    if (result->account_stop) return {JobState::AccountStopped};

    const RowIds& set_aside = job.turn.interval_skip_row_indices;
    const int remaining = static_cast<int>(std::ranges::count_if(
        job.own_rows, [&](int id) { return !completed.contains(id) && !set_aside.contains(id); }));
    const bool unfinished = remaining > 0 && !job.dry_run && !result->daily_limit_reached;
    if (unfinished) {
        if (const auto error = obstacle(job, *result)) return {JobState::Abnormal, error};
        if (job.fair_rotation()) return another_turn(job, *result, remaining);
    }
    if (unfinished || result->failed > 0 || !set_aside.empty()) return failure(job);
    return {result->daily_limit_reached ? JobState::DailyLimit : JobState::Completed};
}

}  // namespace vantelo::shell
