#include "pages/dashboard/day_summary.h"

#include <QSet>

#include "base/path.h"
#include "base/text.h"

namespace vantelo::pages {
namespace {

struct AccountDay {
    QString tasks_text() const {
        return tasks.isEmpty() ? "暂无任务" : tasks.mid(0, 2).join("、") + (tasks.size() > 2 ? "…" : "");
    }
    QString progress_text() const { return fmt("{} / {}", published, unlimited ? "不限" : QString::number(limit)); }

    QStringList tasks;
    int published = 0;
    int limit = 0;
    bool unlimited = false;
};

struct TaskTotals {
    int pending_rows = 0;
    int published_today = 0;
    QHash<QString, AccountDay> by_account;
};

void add_task(TaskTotals& totals, JsonStore& store, const PublishRecordStore& records, const shell::JobTable& jobs,
              const QString& path) {
    const QString name = file_name(path);
    const TaskProgress progress = store.task_progress_snapshot(name);
    totals.pending_rows +=
        std::max((progress.total > 0 ? progress.total : records.task_row_count(path)) - progress.published(), 0);

    const auto batch = store.task_batch(name);
    const int limit = batch ? batch->settings.daily_count : 0;
    const QString stem = file_stem(path);
    const QStringList accounts = jobs.cached_task_account_names(path);
    const std::vector<int> counts = store.accounts_daily_published(name, accounts);
    for (int index = 0; index < accounts.size(); ++index) {
        const QString& account = accounts[index];
        const int published = counts[index];
        totals.published_today += published;
        AccountDay& day = totals.by_account[account];
        day.tasks.append(stem);
        day.published += published;
        day.limit += limit;
        day.unlimited = day.unlimited || limit <= 0;
    }
}

QString success_rate(const DayResultSummary& results) {
    const int attempts = results.success + results.failed;
    return attempts == 0 ? "—" : fixed(100.0 * results.success / attempts, 1) + '%';
}

QString concurrency_line(shell::ResourceGuard& guard, int running) {
    const shell::SafeConcurrency safe = guard.adaptive_concurrent_accounts();
    return fmt("并发容量：用户设置 {}｜固定工作池 {}｜当前安全并发 {}｜正在运行 {}{}", guard.max_concurrent_accounts(),
               guard.reusable_worker_pool_limit(), safe.limit, running,
               safe.reason.isEmpty() ? QString() : "｜资源提示：" + safe.reason);
}

}  // namespace

DaySummary summarize_day(JsonStore& store, const PublishRecordStore& records, shell::PublishingDesk& desk,
                         const QStringList& task_files) {
    QSet<QString> running;
    QSet<QString> queued;
    for (const auto& [key, job] : desk.jobs.running_tasks()) running.insert(key.account_name);
    for (const shell::QueuedJob& job : desk.jobs.task_queue()) queued.insert(job.key.account_name);
    queued -= running;

    TaskTotals totals;
    // What is only shown does not fail for a configuration that cannot be saved: the counters of a new day stay in
    // memory for the next save, and the failed save has been reported.
    try {
        store.with_one_save([&] {
            for (const QString& path : task_files) add_task(totals, store, records, desk.jobs, path);
        });
    } catch (const IoError&) {
    }

    DaySummary summary{.concurrency = concurrency_line(desk.guard, running.size()),
                       .publishing = !running.isEmpty() || !queued.isEmpty()};
    int logged_in = 0;
    for (const Account& account : store.accounts()) {
        logged_in += account.status == ACCOUNT_STATUS_LOGGED_IN;
        const AccountDay day = totals.by_account.value(account.name);
        const QString state = running.contains(account.name)  ? "正在发布"
                              : queued.contains(account.name) ? "排队中"
                                                              : account.status;
        summary.accounts.push_back(
            {account.name, day.tasks_text(), day.progress_text(), state, desk.options.headless ? "无窗口" : "可视"});
        summary.all_tasks.push_back(day.tasks.join('\n'));
    }
    for (const int figure : {totals.published_today, running.size(), queued.size(), totals.pending_rows, logged_in})
        summary.figures.append(QString::number(figure));
    summary.figures.append(success_rate(records.day_result_summary()));
    return summary;
}

}  // namespace vantelo::pages
