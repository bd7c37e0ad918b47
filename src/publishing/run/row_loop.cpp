#include "publishing/run/row_loop.h"

#include "publishing/run/login.h"
#include "publishing/run/published_row.h"
#include "publishing/run/waits.h"

namespace vantelo::publishing {

namespace {

QString identity_of(const TaskRow& row) {
    return row.media() + '\n' + row.text(TaskColumn::Caption);
}

}  // namespace

void RowLoop::run() {
    for (size_t next = 0;; ++next) {
        if (!wait_if_paused(run_)) break;
        follow_workbook(next);
        if (next >= plan_.pending.size()) break;
        const TaskRow task = plan_.pending[next];
        visited_.insert(identity_of(task));
        if (!visit(task)) break;
    }
    cookie_backup_.wait_for_cookie_backup_updates();
}

void RowLoop::follow_workbook(size_t next) {
    auto rows = workbook_.changed_rows();
    if (!rows) return;
    AccountJob now = run_.job;
    now.task_rows = std::move(*rows);
    now.completed = plan_.completed;
    RowPlan fresh = plan_rows(now);
    TaskRows ahead = with_publish_times(now, fresh, run_.clock.now());
    std::erase_if(ahead, [&](const TaskRow& row) { return visited_.contains(identity_of(row)); });

    const TaskRows before(plan_.pending.begin() + static_cast<qsizetype>(next), plan_.pending.end());
    if (const QStringList changes = describe_changes(before, ahead); !changes.isEmpty())
        run_.log("任务表格已被修改：{}；后续按修改后的内容发布", changes.join("；"));
    plan_.pending.erase(plan_.pending.begin() + static_cast<qsizetype>(next), plan_.pending.end());
    plan_.pending.insert(plan_.pending.end(), ahead.begin(), ahead.end());
    plan_.total = std::max(plan_.total, fresh.total);
}

bool RowLoop::visit(const TaskRow& task) {
    CurrentRow row{task};
    const RowOutcome outcome = publish(row);
    if (const auto* next = std::get_if<NextStep>(&outcome)) {
        if (*next == NextStep::RebuildBrowser && !rebuild_browser()) return false;
        if (run_.publish_clicked(row)) {
            disown_newest_work();
            // A click whose outcome is unknown may be a post of the day.
            if (stopped_at_daily_limit()) return false;
        }
        return *next != NextStep::EndLoop;
    }
    book_success(row, std::get<WorksSnapshot>(outcome));
    clean_up_task_row(run_, row);
    delete_published_video(run_, row);
    // Its post was made long ago, and calls for no interval now.
    return pace_after_post(!row.settled_earlier_click);
}

RowOutcome RowLoop::publish(CurrentRow& row) {
    RowSettlement settlement(run_, ledger_, row);
    try {
        if (auto prepared = preparer_.prepare(row)) return *prepared;
        return settlement.settle(RowAttempts(run_, row, ledger_.result().last_confirmed_marker).make());
    } catch (const std::exception& error) {
        return settlement.settle_error(error);
    }
}

void RowLoop::book_success(const CurrentRow& row, const WorksSnapshot& work) {
    // The record first: it is what guards against a second post if this process dies now.
    ledger_.record_publish_result(row, RECORD_STATUS_SUCCESS);
    ledger_.result().last_confirmed_marker = work.marker;
    ++ledger_.result().success;
    plan_.completed.insert(row.id());
    run_.store.set_task_progress(plan_.completed, plan_.total);
    cookie_backup_.queue_cookie_backup_refresh();
    ledger_.set_state(row, RowState::Complete);
    run_.log("第 {} 条发布成功；最新作品已更新为：{}", row.number(), first_non_empty({work.label, "已识别新作品"}));
}

// An unconfirmed row's post may be live, and is then recent enough to pass for the next row's.
void RowLoop::disown_newest_work() {
    RunResult& result = ledger_.result();
    if (run_.stop_requested() || result.account_stop) return;
    try {
        const auto newest = WorksList(run_, {}, run_.stop).try_snapshot(SHORT_WORKS_CHECK);
        if (newest) result.last_confirmed_marker = newest->marker;
    } catch (const Error&) {
        // The next row meets the same lost login or browser, and reports it.
    }
}

bool RowLoop::stopped_at_daily_limit() {
    if (!daily_limit_reached(run_.job, run_.published_before, ledger_.posts_of_run())) return false;
    ledger_.note_daily_limit();
    const RunResult& result = ledger_.result();
    run_.log("本任务今日累计已发布 {} 条，达到每天 {} 条上限，已自动停止本任务今天的剩余内容", result.published_today,
             result.daily_limit);
    return true;
}

bool RowLoop::pace_after_post(bool posted_now) {
    const AccountJob& job = run_.job;
    RunResult& result = ledger_.result();
    if (stopped_at_daily_limit()) return false;
    // Rows that failed or were skipped count as left.
    const int rows_left = static_cast<int>(plan_.pending.size()) - result.success;
    const PublishInterval bounds = parse_publish_interval(job.task_settings.interval);
    const int interval = rows_left > 0 && posted_now ? run_.random.between(bounds.lower, bounds.upper) : 0;
    const bool turn_used_up = job.max_items != 0 && result.success >= job.max_items;
    if (!turn_used_up) return wait_publish_interval(run_, interval, bounds);

    result.next_interval_seconds = interval;
    run_.log("本轮已发布 {} 条；剩余 {} 条，正在让出执行权并切换到同任务的下一个账号", result.success, rows_left);
    return false;
}

bool RowLoop::rebuild_browser() {
    if (run_.stop_requested()) return false;
    try {
        run_.session.rebuild([this] {
            open_upload_page_when_reachable(run_);
            return ensure_logged_in(run_);
        });
        return true;
    } catch (const std::exception& error) {
        if (run_.stop_requested()) return false;
        const QString message =
            fmt("浏览器断线后重建账号会话失败：{}；该账号剩余任务均保持待发布", error_message(error));
        ledger_.result().task_hold = TaskHold{TaskHoldReason::BrowserRebuildFailed, message};
        run_.log("{}；已暂停该账号，未把后续行批量标成失败", message);
        return false;
    }
}

}  // namespace vantelo::publishing
