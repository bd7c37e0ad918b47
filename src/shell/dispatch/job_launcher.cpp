#include "shell/dispatch/job_launcher.h"

#include <QFileInfo>

#include "base/text.h"
#include "publishing/chrome/devtools_endpoint.h"

namespace vantelo::shell {
namespace {

const QString PROXY_ADVICE =
    "请在账号中心的“代理IP管理”中重新检测该代理；检测会完成白名单核验、出口IP与抖音可访问性验证。代理恢复前系统不会使用本机直连。";

}  // namespace

JobLauncher::Outcome JobLauncher::launch(size_t queue_position, const std::optional<Account>& account,
                                         const LaunchLimits& limits) {
    const JobKey key = context_.jobs.task_queue().at(queue_position).key;
    std::optional<Route> route = find_route(key, account);
    if (!route) return Outcome::Refused;

    std::optional<ReusableProcessTaskController> controller;
    try {
        controller = pool_.acquire_reusable_worker_slot(route->account.profile_dir, limits.pool);
    } catch (const Error& error) {
        const QString line = fmt("账号工作进程启动失败：{}；{}", key.task_name(), error.message());
        refuse(key, {.reason = line}, line);
        return Outcome::Refused;
    }
    if (!controller) return Outcome::NoFreeSlot;

    hand_over(context_.jobs.take_queued(queue_position), std::move(*route), std::move(*controller), limits);
    return Outcome::Launched;
}

std::optional<JobLauncher::Route> JobLauncher::find_route(const JobKey& key, const std::optional<Account>& account) {
    if (!QFileInfo::exists(key.task_path)) {
        const QString line = "排队任务无法启动，任务表格不存在或任务上下文已丢失。";
        refuse(key, {.reason = line}, line);
        return {};
    }
    if (!account) {
        const QString reason = fmt("账号“{}”已被删除", key.account_name);
        refuse(key, {.reason = reason}, fmt("【{}】任务已阻止启动：{}", key.account_name, reason));
        return {};
    }
    try {
        return prepare_port_and_proxy(*account);
    } catch (const Error& error) {
        refuse(key, {.stage = "代理IP准备", .reason = error.message(), .advice = PROXY_ADVICE},
               fmt("【{}】任务已阻止启动：{}", key.account_name, error.message()));
        context_.log.append_log(fmt("处理建议：{}", PROXY_ADVICE));
        return {};
    }
}

JobLauncher::Route JobLauncher::prepare_port_and_proxy(const Account& account) {
    Route route{.account = accounts_.ensure_debug_port(account)};
    if (route.account.port != account.port) log_port_move(account, route.account.port);
    route.proxy = accounts_.validated_saved_proxy(route.account);
    if (route.proxy) {
        context_.log.append_log(fmt("【{}】正在使用已检测代理：{} ({}:{})；本次不重复核验白名单", account.name,
                                    route.proxy->name, route.proxy->host, route.proxy->port));
    }
    return route;
}

// Says why, and names whoever holds the old port.
void JobLauncher::log_port_move(const Account& account, int port) const {
    if (account.port <= 0) {
        context_.log.append_log(fmt("【{}】已为账号分配抖音专用调试端口 {}", account.name, port));
        return;
    }
    // Nothing moves a free port but its lying outside the range.
    if (!publishing::something_listens(account.port)) {
        context_.log.append_log(
            fmt("【{}】调试端口 {} 不在抖音专用端口范围内，已自动迁移到抖音专用端口 {}；登录资料保持不变", account.name,
                account.port, port));
        return;
    }
    context_.log.append_log(fmt("【{}】检测到端口 {} 被{}占用，已自动迁移到抖音专用端口 {}；登录资料保持不变",
                                account.name, account.port, publishing::port_holder(account.port), port));
}

void JobLauncher::hand_over(QueuedJob job, Route route, ReusableProcessTaskController controller,
                            const LaunchLimits& limits) {
    // The rows name the account as it was called when the job was queued.
    route.account.name = job.key.account_name;
    job.context.account = route.account;
    pool_.launch(controller.slot_id(), [turn = describe_turn(job, std::move(route)), rows = job.context.task_rows,
                                        settings = job.context.task_settings]() mutable {
        turn.task_rows = *rows;
        turn.task_settings = *settings;
        return std::move(turn);
    });

    const auto entry = context_.jobs.running_tasks().emplace(
        job.key, RunningJob{job.key, std::move(job.context), std::move(controller)});
    context_.jobs.set_state(job.key, JobState::Running);
    log_launch(entry.first->second, limits);
    context_.views.refresh_task_page();
}

// All but the rows and settings, which are too large to copy on the interface thread.
publishing::AccountJob JobLauncher::describe_turn(const QueuedJob& job, Route route) const {
    const int total = task_rows_total(*job.context.task_rows);
    publishing::TurnSettings turn = job.context.turn;
    turn.round_publish_not_before_epoch = first_post_epoch(job);
    turn.last_confirmed_marker = context_.jobs.last_confirmed_marker(route.account.profile_dir);
    return {
        .app_dir = app_dir_,
        .account = std::move(route.account),
        .proxy = std::move(route.proxy),
        .task_path = job.key.task_path,
        .completed = context_.store.task_progress(job.key.task_name(), total).completed,
        .total = total,
        .headless = job.context.headless,
        .dry_run = job.context.dry_run,
        .max_items = job.context.round_quantum,
        .daily_limit = job.context.daily_limit,
        .published_today = job.context.published_today,
        .record_floor = context_.store.task_record_floor(job.key.task_name()),
        .turn = std::move(turn),
        .poi_library = context_.store.poi_library(),
    };
}

double JobLauncher::first_post_epoch(const QueuedJob& job) const {
    const Seconds now = context_.clock.monotonic();
    const Seconds left = job.context.not_before_at.value_or(now) - now;
    if (left <= 0s) return 0;
    context_.log.append_log(
        fmt("【{}】发布间隔倒计时：进入最后 10 秒，正在重新启动浏览器并预热发布页", job.key.account_name));
    return context_.clock.epoch() + left.count();
}

void JobLauncher::log_launch(const RunningJob& job, const LaunchLimits& limits) const {
    QString line = fmt("开始执行任务：{}；正在运行 账号 {}；全局正在运行 {}/{} 个任务", job.key.task_name(),
                       job.key.account_name, context_.jobs.running_tasks().size(), limits.now);
    if (limits.user != limits.pool || limits.now < limits.pool) {
        line += fmt("（用户设置上限 {}，固定轻量工作进程池 {} 个，系统按资源调节）", limits.user, limits.pool);
    }
    line += job.context.dry_run ? "；安全测试" : "；真实发布";
    if (job.context.fair_rotation()) {
        line += fmt("；任务组按账号轮换，当前账号连续发布 {} 条后排到队尾", job.context.round_quantum);
    }
    context_.log.append_log(line);
}

void JobLauncher::refuse(const JobKey& key, const TaskError& error, const QString& log_line) {
    context_.jobs.remove_queued(key);
    context_.jobs.set_state(key, JobState::Abnormal);
    context_.log.append_log(log_line);
    context_.views.refresh_task_page();
    context_.store.set_task_error(key.task_name(), error);
}

}  // namespace vantelo::shell
