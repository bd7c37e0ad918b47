#include "publishing/run/row_plan.h"

#include "store/rules/row_preparation.h"

namespace vantelo::publishing {
namespace {

bool is_assigned(const AccountJob& job, const TaskRow& row) {
    const TurnSettings& turn = job.turn;
    return row.account() == job.account.name && !turn.interval_skip_row_indices.contains(row.index) &&
           (!turn.retry_row_indices || turn.retry_row_indices->contains(row.index));
}

TaskRows pending_rows(const AccountJob& job, TaskRows rows, const RowIds& completed) {
    std::erase_if(rows, [&](const TaskRow& row) { return !is_assigned(job, row) || completed.contains(row.index); });
    return rows;
}

}  // namespace

RowPlan plan_rows(const AccountJob& job) {
    RowPlan plan;
    plan.total = task_rows_total(job.task_rows);
    plan.completed = RowIds(job.completed.lower_bound(0), job.completed.lower_bound(plan.total));
    plan.assigned = static_cast<int>(
        std::ranges::count_if(job.task_rows, [&](const TaskRow& row) { return is_assigned(job, row); }));
    plan.pending = pending_rows(job, job.task_rows, plan.completed);
    return plan;
}

bool daily_limit_reached(const AccountJob& job, int published_before, int successes) {
    return !job.task_settings.timed() && job.daily_limit > 0 && published_before + successes >= job.daily_limit;
}

TaskRows with_publish_times(const AccountJob& job, const RowPlan& plan, const QDateTime& now) {
    // A row's slot depends on its place among all the account's rows, so the filters come afterwards.
    return pending_rows(
        job, apply_task_publish_timing(job.task_rows, job.account.name, job.task_settings, plan.completed, now),
        plan.completed);
}

}  // namespace vantelo::publishing
