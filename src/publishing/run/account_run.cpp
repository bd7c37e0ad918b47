#include "publishing/run/account_run.h"

#include "platform/files.h"

#include "publishing/run/login.h"
#include "publishing/run/row_loop.h"
#include "publishing/run/waits.h"
#include "store/rules/failure_report.h"
#include "store/rules/publish_errors.h"

namespace vantelo::publishing {
namespace {

// False, with the reason in the result, when there is no need for a browser.
bool at_daily_limit(const RunContext& run, RunLedger& ledger) {
    if (!daily_limit_reached(run.job, run.published_before, 0)) return false;
    run.log("本任务今日已发布 {} 条，已达到本任务每天 {} 条上限，今天不再执行本任务剩余内容", run.published_before,
            run.job.daily_limit);
    ledger.note_daily_limit();
    return true;
}

bool has_work(const RunContext& run, const RowPlan& plan, RunLedger& ledger) {
    if (plan.assigned == 0) {
        run.log("任务表中没有分配给该账号的内容");
        ledger.result().no_assigned_rows = true;
        return false;
    }
    if (run.job.dry_run) return true;

    run.store.set_task_progress(plan.completed, plan.total);
    if (plan.pending.empty()) {
        run.log("任务已全部发布，无未发内容");
        ledger.result().already_completed = true;
        return false;
    }
    return !at_daily_limit(run, ledger);
}

void schedule(const RunContext& run, RowPlan& plan) {
    plan.pending = with_publish_times(run.job, plan, run.clock.now());
    if (!run.job.task_settings.timed()) return;
    run.log("已按基于时刻规则生成 {} 个定时发布时刻；首条 {}，末条 {}", plan.pending.size(),
            plan.pending.front().text(TaskColumn::PublishTime), plan.pending.back().text(TaskColumn::PublishTime));
}

void announce_session(const RunContext& run, int assigned) {
    run.log("启动账号会话，分配任务 {} 条", assigned);
    QStringList skipped;
    for (const int id : run.job.turn.interval_skip_row_indices) skipped.append(QString::number(id + 1));
    if (!skipped.isEmpty()) run.log("本次间隔轮询跳过此前失败的第 {} 条，继续执行后续视频", skipped.join("、"));
}

void enter_creator_centre(const RunContext& run, int assigned) {
    announce_session(run, assigned);
    run.log("正在连接独立浏览器（端口 {}，{}模式）", run.job.account.port, run.job.headless ? "无窗口" : "可视");
    run.session.open(run.job.headless);
    run.log("浏览器连接成功，正在打开抖音发布页面");
    open_upload_page_when_reachable(run);
    run.log(LOG_UPLOAD_PAGE_OPENED);

    if (!ensure_logged_in(run)) {
        // An account that has never logged in has lost nothing.
        if (run.job.account.status == ACCOUNT_STATUS_WAITING)
            throw CreatorLoginRequired("账号尚未登录，请先在账号中心扫码登录，再重新开始任务。");
        throw CreatorLoginRequired("账号登录已失效；本机加密 Cookie 已自动尝试恢复一次，仍需重新扫码登录。");
    }
    run.store.upsert_account([](Account& account) {
        account.status = ACCOUNT_STATUS_LOGGED_IN;
        account.status_detail = "发布任务已验证创作者中心登录正常";
    });
}

void run_safety_test(const RunContext& run, const RowPlan& plan, RunLedger& ledger) {
    enter_creator_centre(run, plan.assigned);
    run.log("安全测试通过：已打开发布页（{}）", run.session.title());
    ledger.result().dry_run = true;
}

// The day's posts are those of the site's day, whatever our clock says: one a day ahead would start a new count, and
// one set back would give the day's posts back. The window's count holds only when both clocks name the same day.
void count_the_sites_day(const RunContext& run, const QDate& day) {
    run.site_day = day;
    int recorded = 0;
    try {
        recorded = run.records.posts_on_day(run.job.task_path, run.account_name(), day, run.job.record_floor);
    } catch (const std::exception& error) {
        run.log("今日发布数暂未按抖音服务器日期核对：{}", storage_problem(error));
        return;
    }
    const bool same_day = run.clock.today() == day;
    run.published_before = same_day ? std::max(run.job.published_today, recorded) : recorded;
    if (!same_day) {
        run.log("本机日期 {} 与抖音服务器日期 {} 不同；今日发布数按抖音服务器日期的发布记录计为 {} 条",
                run.clock.today().toString(Qt::ISODate), day.toString(Qt::ISODate), run.published_before);
    }
}

// Without the site's day, every post recorded from our midnight on counts, also those that a clock since set back
// stamped later than now.
void count_without_the_sites_day(const RunContext& run) {
    try {
        run.published_before = std::max(run.job.published_today,
                                        run.records.posts_since(run.job.task_path, run.account_name(),
                                                                run.clock.today().startOfDay(), run.job.record_floor));
    } catch (const std::exception& error) {
        run.log("今日发布数暂未按发布记录核对：{}", storage_problem(error));
    }
}

// The works list shows when a post was made by the site's clock, which an operator's machine is often minutes off.
void read_site_clock(const RunContext& run) {
    std::optional<double> site;
    try {
        site = run.session.site_epoch();
    } catch (const Error& error) {
        run.log("未能读取抖音服务器时间：{}；核验作品时间按本机时钟计算", error.message());
        return count_without_the_sites_day(run);
    }
    if (!site) return count_without_the_sites_day(run);
    run.site_clock_offset = *site - run.clock.epoch();
    count_the_sites_day(run, QDateTime::fromSecsSinceEpoch(std::llround(*site)).date());
    if (std::abs(run.site_clock_offset) >= 60) {
        run.log("本机时钟与抖音服务器时间相差 {} 秒（本机{}）；核验作品时间按抖音服务器时间计算",
                std::lround(std::abs(run.site_clock_offset)), run.site_clock_offset < 0 ? "偏快" : "偏慢");
    }
}

// Each row that was due gets its record when the account's browser cannot start; none was clicked, all stay pending.
void record_unstarted_rows(const RowPlan& plan, RunLedger& ledger, const Error& error) {
    const FailureReport report = explain_publish_failure(error.message());
    for (const TaskRow& row : plan.pending) ledger.record_publish_result({.task = row}, RECORD_STATUS_FAILED, report);
}

void publish_rows(const RunContext& run, RowPlan plan, RunLedger& ledger) {
    schedule(run, plan);
    RowLoop loop(run, ledger, plan);
    try {
        enter_creator_centre(run, plan.assigned);
    } catch (const StoppedError&) {
        throw;
    } catch (const CreatorLoginRequired&) {
        throw;
    } catch (const Error& error) {
        record_unstarted_rows(plan, ledger, error);
        throw;
    }
    read_site_clock(run);
    if (at_daily_limit(run, ledger)) return;
    run.log("登录验证通过；不预读作品列表，仅在每条提交后读取第一条非置顶作品进行核验");
    if (!wait_for_prewarmed_round(run, run.job.turn.round_publish_not_before_epoch)) throw StoppedError();
    loop.run();
}

// A row is done only while the row at its place is the one whose post was recorded: another program may have
// inserted rows above it, and what stands there now was never published. Cloud rows publish a downloaded copy, whose
// path says nothing of the row.
RowIds rows_still_done(const RunContext& run) {
    const AccountJob& job = run.job;
    RowIds done = job.completed;
    if (job.task_settings.source_type != SourceType::Local) return done;
    try {
        for (const PublishRecord& record : run.records.latest_for_task(job.task_path)) {
            if (record.account_name != run.account_name() || record.status != RECORD_STATUS_SUCCESS) continue;
            const auto row = std::ranges::find(job.task_rows, record.row_index, &TaskRow::index);
            if (row == job.task_rows.end() || !done.contains(row->index) || trim(row->media()).isEmpty()) continue;
            if (platform::path_key(trim(row->media())) == platform::path_key(record.media_path)) continue;
            done.erase(row->index);
            run.log("任务表格第 {} 条已不是此前发布成功的那一行（现为 {}）；按未发布的新行处理", row->index + 1,
                    file_name(row->media()));
        }
    } catch (const std::exception& error) {
        run.log("已发布的行暂未按发布记录核对：{}", storage_problem(error));
    }
    return done;
}

}  // namespace

// How long the end of a run keeps trying to write the records that a full or locked disk kept back.
constexpr Seconds UNWRITTEN_RECORD_LIMIT = 10s;

RunResult run_account(const RunContext& run) {
    RunLedger ledger(run);
    if (run.job.task_rows.empty()) return ledger.result();
    // Only the task pool shows these rows; a full disk stops each row before its click instead.
    try {
        run.records.upsert_task_rows(run.job.task_path, run.job.task_rows);
    } catch (const std::exception& error) {
        run.log("任务池行快照暂未保存：{}；不影响本次发布", storage_problem(error));
    }
    AccountJob checked = run.job;
    checked.completed = rows_still_done(run);
    const RowPlan plan = plan_rows(checked);
    if (!has_work(run, plan, ledger)) return ledger.result();

    try {
        if (run.job.dry_run) {
            run_safety_test(run, plan, ledger);
        } else {
            publish_rows(run, plan, ledger);
        }
    } catch (const CreatorLoginRequired& error) {
        ledger.result().account_stop = AccountStop{AccountStopReason::LoginRequired, error.message()};
    } catch (const StoppedError&) {
        ledger.result().stopped = true;
    } catch (...) {
        ledger.write_unwritten_records(UNWRITTEN_RECORD_LIMIT);
        throw;
    }
    run.session.close();
    ledger.write_unwritten_records(UNWRITTEN_RECORD_LIMIT);
    return ledger.result();
}

}  // namespace vantelo::publishing
