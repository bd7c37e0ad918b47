#include "shell/tasks/batch_actions.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/shutdown.h"
#include "store/workbook/task_service.h"

namespace vantelo::shell {
namespace {

QStringList those_where(const QStringList& paths, const std::function<bool(const QString&)>& wanted) {
    QStringList kept;
    std::ranges::copy_if(paths, std::back_inserter(kept), wanted);
    return kept;
}

QString bullet_list(const QStringList& paths) {
    QStringList lines;
    for (const QString& path : paths) lines << "• " + file_name(path);
    return lines.join('\n');
}

}  // namespace

void BatchActions::start_selected_tasks(const QStringList& paths) {
    if (reader_.running()) return context_.log.append_log("批量任务正在读取表格，请稍候，不需要重复点击“全部开始”。");
    if (paths.isEmpty()) return context_.prompts.information("未选择任务", "请先勾选需要开始的发布任务。");
    const QStringList startable =
        those_where(paths, [this](const QString& path) { return !is_under_way(context_.jobs.task_state(path)); });
    if (startable.isEmpty()) {
        return context_.prompts.information("所选任务正在执行", "所选任务已经在排队、执行或暂停状态，无需重复开始。");
    }

    const bool dry_run = desk_.options.dry_run;
    const QString question = fmt(
        "将真实执行已勾选的 {} 个任务。\n系统按任务列表顺序启动，每个任务间隔 1 秒。\n\n是否继续？", startable.size());
    if (!dry_run && !context_.prompts.question("确认全部开始", question)) return;
    context_.log.append_log(fmt("批量开始已确认：共 {} 个任务；按列表顺序每隔 1 秒启动一个", startable.size()));
    prepare(startable, dry_run);
}

void BatchActions::prepare(const QStringList& paths, bool dry_run) {
    const Start start{++last_start_id_, dry_run};
    for (const QString& path : paths) batch_scheduled_paths_[path] = start.id;
    reader_ = BackgroundJob::start(
        this, [paths](const BackgroundJob& job) { return read_tasks(paths, job.stop()); },
        [this, start](std::vector<ReadTask> tasks) { schedule_starts(std::move(tasks), start); },
        [this](const std::exception&) { emit preparing_changed(false); });
    emit preparing_changed(true);
}

std::vector<BatchActions::ReadTask> BatchActions::read_tasks(const QStringList& paths, const StopToken& stop) {
    std::vector<ReadTask> tasks;
    for (const QString& path : paths) {
        stop.throw_if_stopped();
        try {
            tasks.push_back({path, TaskService::read_task(path)});
        } catch (const std::exception& error) {
            tasks.push_back({path, {}, error_message(error)});
        }
    }
    return tasks;
}

void BatchActions::schedule_starts(std::vector<ReadTask> tasks, Start start) {
    emit preparing_changed(false);
    std::chrono::seconds delay = 0s;
    for (ReadTask& task : tasks) {
        if (task.error) {
            take_scheduled(task.path, start);
            context_.log.append_log(fmt("批量任务表格读取失败：{}；{}", file_name(task.path), *task.error));
            continue;
        }
        QTimer::singleShot(delay++, Qt::PreciseTimer, this, [this, start, task = std::move(task)]() mutable {
            if (!take_scheduled(task.path, start)) return;
            desk_.starter.execute_confirmed_task(task.path, std::move(task.rows), start.dry_run);
        });
    }
}

bool BatchActions::take_scheduled(const QString& path, Start start) {
    return batch_scheduled_paths_.value(path) == start.id && batch_scheduled_paths_.remove(path) > 0;
}

void BatchActions::cancel_batch_start() {
    batch_scheduled_paths_.clear();
    stop_for_shutdown(reader_);
}

void BatchActions::stop_selected_tasks(const QStringList& paths) {
    if (paths.isEmpty()) return context_.prompts.information("未选择任务", "请先勾选需要停止的发布任务。");
    const QStringList active = those_where(paths, [this](const QString& path) {
        return batch_scheduled_paths_.contains(path) || context_.jobs.task_is_active(path);
    });
    if (active.isEmpty()) {
        return context_.prompts.information("没有可停止任务", "勾选的任务当前没有处于延迟启动、排队、执行或暂停状态。");
    }
    const QString question =
        fmt("确定停止已勾选的 {} 个任务吗？\n正在执行的账号会在当前安全节点停止，尚未启动的任务将取消启动。",
            active.size());
    if (!context_.prompts.question("确认全部停止", question)) return;

    int cancelled = 0;
    std::vector<JobKey> keys;
    for (const QString& path : active) {
        const bool never_started = batch_scheduled_paths_.remove(path) > 0;
        const bool without_jobs = !context_.jobs.task_is_active(path);
        cancelled += never_started;
        for (const JobKey& key : context_.jobs.task_worker_keys(path)) {
            if (never_started && without_jobs) context_.jobs.set_state(key, JobState::Stopped);
            keys.push_back(key);
        }
    }
    const StoppedJobs count = desk_.control.stop_jobs(keys, JobState::Stopped);
    context_.log.append_log(fmt("已批量停止所选任务：取消延迟启动 {} 个，移除排队账号 {} 个，停止运行账号 {} 个",
                                cancelled, count.removed, count.stopped));
    context_.views.refresh_dashboard();
    desk_.dispatcher.pump_task_queue();
}

void BatchActions::delete_selected_tasks(QStringList paths) {
    if (paths.isEmpty()) return context_.prompts.information("未选择任务", "请先勾选需要删除的任务。");
    std::sort(paths.begin(), paths.end(), text_less);
    const auto not_running = [this](const QString& path) { return !context_.jobs.task_is_running(path); };
    const QStringList offered = those_where(paths, not_running);
    if (offered.isEmpty()) {
        return context_.prompts.warning("任务正在执行",
                                        "所选任务都在执行、暂停或停止处理中，请等待任务线程结束后再删除。");
    }
    const QString question = fmt(
        "确定删除以下 {} 个任务表格吗？\n\n{}\n\n将删除任务 Excel、任务池记录和对应发布进度，但不会删除账号或浏览器分身。",
        offered.size(), bullet_list(offered));
    if (!context_.prompts.question("删除所选任务", question)) return;

    // A queued job may have started while the question was open.
    const QStringList doomed = those_where(offered, not_running);
    const QStringList blocked = those_where(paths, [&](const QString& path) { return !doomed.contains(path); });
    const QStringList failures = delete_tasks(doomed);

    QStringList problems;
    if (!blocked.isEmpty()) problems << "以下任务仍在执行，未删除：\n" + bullet_list(blocked);
    if (!failures.isEmpty()) problems << "以下任务删除失败：\n" + failures.join('\n');
    if (!problems.isEmpty()) context_.prompts.warning("部分任务未删除", problems.join("\n\n"));
}

QStringList BatchActions::delete_tasks(const QStringList& paths) {
    QStringList deleted;
    QStringList failures;
    for (const QString& path : paths) {
        try {
            delete_task(path);
            deleted << file_name(path);
        } catch (const Error& error) {
            failures << fmt("{}：{}", file_name(path), error.message());
        }
    }
    if (!deleted.isEmpty()) context_.log.append_log("已删除任务：" + deleted.join("、"));
    context_.views.refresh_runtime_views();
    desk_.dispatcher.pump_task_queue();
    return failures;
}

void BatchActions::delete_task(const QString& path) {
    batch_scheduled_paths_.remove(path);
    context_.jobs.forget_task(path);
    platform::remove_file(path);
    context_.store.with_one_save([this, name = file_name(path)] {
        context_.store.delete_task_progress(name);
        context_.store.clear_task_error(name);
        context_.store.delete_task_batch_member(name);
    });
    records_.delete_task_data(path);
}

}  // namespace vantelo::shell
