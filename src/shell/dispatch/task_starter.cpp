#include "shell/dispatch/task_starter.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/dispatch/recorded_progress.h"
#include "store/workbook/task_service.h"

namespace vantelo::shell {
namespace {

using publishing::RowIds;

QHash<QString, RowIds> rows_by_account(const TaskRows& rows) {
    QHash<QString, RowIds> ids;
    for (const TaskRow& row : rows) ids[row.account()].insert(row.index);
    return ids;
}

}  // namespace

void fill_groupbuy_titles(TaskRows& rows, const QString& title) {
    if (title.isEmpty()) return;
    for (TaskRow& row : rows) {
        if (row.text(TaskColumn::MountType) == "团购" && row.text(TaskColumn::GroupbuyTitle).isEmpty()) {
            row.set(TaskColumn::GroupbuyTitle, title);
        }
    }
}

// A workbook with what its batch record says, or the defaults when it has none.
struct TaskStarter::Task {
    QString path;
    QString title;
    QString group;
    bool rotating = false;
    int switch_count = 1;
    std::shared_ptr<const TaskSettings> settings;
};

TaskStarter::Task TaskStarter::describe_task(const QString& task_path) const {
    TaskBatch batch = context_.store.task_batch(file_name(task_path)).value_or(TaskBatch{});
    return {
        .path = task_path,
        .title = first_non_empty({batch.batch_name, file_stem(task_path)}),
        .group = first_non_empty({batch.batch_id, "task:" + platform::resolve_path(task_path)}),
        .rotating = batch.rotating(),
        .switch_count = batch.rotating() ? std::max(1, batch.switch_count) : 1,
        .settings = std::make_shared<const TaskSettings>(std::move(batch.settings)),
    };
}

void TaskStarter::execute_task_file(const QString& task_path) {
    std::optional<TaskRows> rows = read_rows(task_path);
    if (!rows) return;
    const Task task = describe_task(task_path);
    const auto accounts = startable_accounts(task, *rows);
    if (!accounts) return;

    const bool dry_run = options_.dry_run;
    if (!dry_run && (!confirm_real_run(task, *accounts) || refuse_if_active(task, *accounts))) return;
    queue_accounts(task, *accounts, std::move(*rows), dry_run);
}

void TaskStarter::execute_confirmed_task(const QString& task_path, TaskRows rows, bool dry_run) {
    const Task task = describe_task(task_path);
    if (const auto accounts = startable_accounts(task, rows)) queue_accounts(task, *accounts, std::move(rows), dry_run);
}

bool TaskStarter::enqueue_account_task(const AccountTaskRequest& request) {
    const RowIds own_rows = rows_by_account(*request.task_rows).value(trim(request.account.name));
    bool queued = false;
    context_.store.with_one_background_save(
        [&] { queued = enqueue(describe_task(request.task_path), request, own_rows); });
    return queued;
}

std::optional<TaskRows> TaskStarter::read_rows(const QString& task_path) const {
    try {
        return TaskService::read_task(task_path);
    } catch (const AccessDeniedError&) {
        context_.prompts.warning(
            "任务表格正在使用",
            "该任务表格正在 Excel 中打开或尚未完成保存。\n\n请先在 Excel 中保存并关闭表格，再点击“开始”。");
    } catch (const Error& error) {
        context_.prompts.critical("读取任务表格失败",
                                  fmt("无法读取“{}”：{}\n\n请确认它是完整的 .xlsx 文件，且不是 Excel 临时文件。",
                                      file_name(task_path), error.message()));
    }
    return {};
}

std::optional<std::vector<Account>> TaskStarter::startable_accounts(const Task& task, const TaskRows& rows) const {
    const QStringList names = TaskService::account_names_from_rows(rows);
    const QHash<QString, Account> known = context_.store.accounts_named(names);
    std::vector<Account> accounts;
    QString missing;
    for (const QString& name : names) {
        if (const auto account = known.find(name); account == known.end()) {
            missing += "\n• " + name;
        } else {
            accounts.push_back(*account);
        }
    }

    if (!missing.isEmpty()) {
        context_.prompts.warning("找不到账号", "任务表格中的以下账号不存在或已经改名，无法执行：" + missing);
        return {};
    }
    if (accounts.empty()) {
        // Published rows are emptied in the workbook, so a finished task has no names left either.
        const TaskProgress progress = context_.store.task_progress_snapshot(file_name(task.path));
        if (progress.published() > 0) {
            context_.prompts.information("任务已完成", fmt("任务“{}”的 {} 条内容已全部发布完成，没有需要执行的内容。",
                                                           task.title, progress.published()));
        } else {
            context_.prompts.warning("任务没有账号", "任务表格第一列没有可执行的抖音昵称，请检查任务表格。");
        }
        return {};
    }
    if (refuse_if_active(task, accounts)) return {};
    return accounts;
}

bool TaskStarter::refuse_if_active(const Task& task, const std::vector<Account>& accounts) const {
    const bool active = std::ranges::any_of(accounts, [&](const Account& account) {
        return context_.jobs.is_active(account_task_key(task.path, account.name));
    });
    if (active) context_.prompts.information("任务已加入调度", "该任务中的账号正在执行或已经进入任务队列。");
    return active;
}

bool TaskStarter::confirm_real_run(const Task& task, const std::vector<Account>& accounts) const {
    QStringList names;
    for (const Account& account : accounts) names << account.name;
    // Sequential tasks take turns too, of one confirmed post per account.
    const QString mode = task.rotating ? fmt("间隔发布，每个账号发布 {} 条后切换", task.switch_count)
                                       : "顺序发布，按表格账号顺序轮流，每个账号发布 1 条后切换到下一个账号";
    return context_.prompts.question(
        "确认真实执行", fmt("即将真实执行任务“{}”\n任务表格：{}\n账号顺序：{}\n发布方式：{}\n\n是否继续？", task.title,
                            file_name(task.path), names.join(" → "), mode));
}

void TaskStarter::queue_accounts(const Task& task, const std::vector<Account>& accounts, TaskRows rows, bool dry_run) {
    fill_groupbuy_titles(rows, trim(task.settings->groupbuy_title));
    const QHash<QString, RowIds> own_rows = rows_by_account(rows);
    AccountTaskRequest request{.task_path = task.path,
                               .headless = options_.headless,
                               .dry_run = dry_run,
                               .task_rows = std::make_shared<const TaskRows>(std::move(rows))};
    int queued = 0;
    // Jobs are queued while workers run and their events are saved: waiting here for the disk would stall the window.
    context_.store.with_one_background_save([&] {
        // A post that its worker recorded but did not live to report is not offered again.
        if (!dry_run) restore_recorded_progress(context_, records_, task.path);
        context_.store.set_max_workers(options_.max_workers);
        context_.store.set_headless(options_.headless);
        for (const Account& account : accounts) {
            request.account = account;
            queued += enqueue(task, request, own_rows.value(account.name));
        }
    });

    if (queued == 0) {
        return context_.prompts.information("没有可执行内容",
                                            "该任务的所有账号均已完成，或今天已达到本任务设置的发布上限。");
    }
    const QString mode =
        task.rotating ? fmt("间隔发布，每账号每轮 {} 条", task.switch_count) : "顺序发布，按表格账号顺序执行";
    context_.log.append_log(fmt("任务已加入账号队列：{}；{} 个账号；{}", task.title, queued, mode));
}

bool TaskStarter::enqueue(const Task& task, const AccountTaskRequest& request, RowIds own_rows) {
    const JobKey key = account_task_key(task.path, request.account.name);
    if (context_.jobs.is_active(key)) return false;
    context_.store.clear_task_error(key.task_name());
    context_.views.refresh_task_page();

    const std::optional<RowIds>& retry = request.retry_row_indices;
    if (retry) std::erase_if(own_rows, [&](int id) { return !retry->contains(id); });
    if (retry && own_rows.empty()) {
        context_.log.append_log(fmt("失败重发未加入队列：{} / {}；所选记录已不属于该账号或任务表已发生变化",
                                    key.task_name(), key.account_name));
        return false;
    }

    JobContext job{
        .account = request.account,
        .headless = request.headless,
        .dry_run = request.dry_run,
        .daily_limit = std::max(0, task.settings->daily_count),
        .logical_task_id = first_non_empty({request.logical_task_id, task.group}),
        .round_quantum = request.dry_run || retry ? 0 : task.switch_count,
        .task_rows = request.task_rows,
        .task_settings = task.settings,
        .own_rows = std::move(own_rows),
        .turn = {.retry_row_indices = retry},
    };
    if (!has_work_today(key, job)) return false;

    context_.jobs.enqueue({key, std::move(job)});
    context_.jobs.set_state(key, maintenance_.raised() ? JobState::Paused : JobState::Queued);
    context_.log.append_log(fmt("任务已进入队列：{}；当前排队 {} 个；用户并发上限 {}；固定工作池上限 {}",
                                key.task_name(), context_.jobs.task_queue().size(), guard_.max_concurrent_accounts(),
                                guard_.reusable_worker_pool_limit()));
    dispatcher_.schedule_task_pump();
    return true;
}

// Also fills in the job's count of today, and sets the state of a job that has no work.
bool TaskStarter::has_work_today(const JobKey& key, JobContext& job) {
    const TaskProgress progress = context_.store.task_progress(key.task_name(), task_rows_total(*job.task_rows));
    const auto published = std::ranges::count_if(job.own_rows, [&](int id) { return progress.completed.contains(id); });
    if (published > 0 && published == std::ssize(job.own_rows)) {
        context_.jobs.set_state(key, JobState::Completed);
        return false;
    }

    const bool limited = !job.dry_run && !job.task_settings->timed() && job.daily_limit > 0;
    // Only a limit needs the records' count here, on the window's thread, where opening the database waits on the
    // disk; the worker counts the day's posts from the records again before its first post.
    const int seed = static_cast<int>(published);
    job.published_today = limited
                              ? posts_today(context_, records_, key.task_path, key.account_name, seed)
                              : context_.store.task_daily_published(file_name(key.task_path), seed, key.account_name);
    job.counted_on = context_.clock.today();
    if (limited && job.published_today >= job.daily_limit && progress.published() < progress.total) {
        context_.jobs.set_state(key, JobState::DailyLimit);
        context_.log.append_log(fmt("任务未加入队列：{}；本任务今日已发布 {} 条，达到每天 {} 条上限，明天可继续本任务",
                                    key.task_name(), job.published_today, job.daily_limit));
        return false;
    }
    return true;
}

}  // namespace vantelo::shell
