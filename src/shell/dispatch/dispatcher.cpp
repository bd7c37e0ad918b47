#include "shell/dispatch/dispatcher.h"

#include <QSet>
#include <algorithm>

#include "base/text.h"

namespace vantelo::shell {
namespace {

constexpr Seconds LAUNCH_SPACING = 1s;
constexpr int MAX_STARTING_BROWSERS = 2;
// A job starts this long before it is due, so that its browser is ready when the pause between posts ends.
constexpr Seconds PRE_WARM = 10s;
constexpr Seconds FULL_POOL_RETRY = 500ms;
constexpr Seconds RESOURCE_RETRY = 1500ms;
constexpr Seconds RESOURCE_LOG_SPACING = 15s;

// What the running jobs keep to themselves.
class Occupied {
public:
    Occupied(const JobTable& jobs, const WorkerPool& pool) : profiles_(pool.closing_profiles()) {
        for (const auto& [key, job] : jobs.running_tasks()) {
            groups_.insert(job.context.logical_task_id);
            names_.insert(key.account_name);
            profiles_.insert(job.context.account.profile_dir);
            if (job.context.account.port != 0) ports_.insert(job.context.account.port);
        }
    }

    bool blocks(const QueuedJob& job, int port) const {
        return groups_.contains(job.context.logical_task_id) || names_.contains(job.key.account_name) ||
               profiles_.contains(job.context.account.profile_dir) || ports_.contains(port);
    }

private:
    std::set<QString> groups_;
    std::set<QString> names_;
    std::set<QString> profiles_;
    std::set<int> ports_;
};

QHash<QString, Account> accounts_by_profile(const AccountStore& store) {
    QHash<QString, Account> accounts;
    for (const Account& account : store.accounts()) accounts.insert(account.profile_dir, account);
    return accounts;
}

}  // namespace

Dispatcher::Dispatcher(DispatchContext context, WorkerPool& pool, ResourceGuard& guard, JobLauncher& launcher,
                       const SmsHold& sms, const MaintenanceHold& maintenance)
    : context_(context), pool_(pool), guard_(guard), launcher_(launcher), sms_(sms), maintenance_(maintenance) {
    task_pump_timer_.setSingleShot(true);
    task_pump_timer_.setTimerType(Qt::PreciseTimer);
    connect(&task_pump_timer_, &QTimer::timeout, this, &Dispatcher::pump_task_queue);

    const auto pump_now = [this] { schedule_task_pump(); };
    connect(&pool, &WorkerPool::capacity_freed, this, pump_now);
    connect(&sms, &SmsHold::released, this, pump_now);
    connect(&maintenance, &MaintenanceHold::lowered, this, pump_now);
}

void Dispatcher::schedule_task_pump(Seconds delay) {
    const Seconds due = context_.clock.monotonic() + delay;
    if (context_.jobs.task_queue().empty() || (task_pump_timer_.isActive() && pump_due_at_ <= due)) return;
    pump_due_at_ = due;
    task_pump_timer_.start(std::chrono::ceil<std::chrono::milliseconds>(delay));
}

std::optional<Seconds> Dispatcher::pump_due_at() const {
    if (!task_pump_timer_.isActive()) return {};
    return pump_due_at_;
}

void Dispatcher::pump_task_queue() {
    task_pump_timer_.stop();
    if (context_.jobs.task_queue().empty()) return rest_if_idle();
    if (sms_.pending() || maintenance_.raised()) return;

    const std::optional<LaunchLimits> limits = limits_under_load();
    if (!limits) return schedule_task_pump(RESOURCE_RETRY);
    if (!has_room(*limits)) return;
    if (const auto delay = launch_delay(*limits)) return schedule_task_pump(*delay);

    const Pick pick = pick_job();
    if (pick.position) {
        launch(pick, *limits);
    } else if (pick.wait) {
        schedule_task_pump(*pick.wait);
    }
}

void Dispatcher::launch(const Pick& pick, const LaunchLimits& limits) {
    // Armed first, so that the queue moves on also when the launch throws. The spacing counts from here: counted from
    // the launch's end, the pump that comes a second later would find a few milliseconds left, and every launch of a
    // long queue would come that much late.
    const Seconds began = context_.clock.monotonic();
    schedule_task_pump(LAUNCH_SPACING);
    switch (launcher_.launch(*pick.position, pick.account, limits)) {
        case JobLauncher::Outcome::Launched:
            last_account_launch_at_ = began;
            break;
        case JobLauncher::Outcome::NoFreeSlot:
            schedule_task_pump(FULL_POOL_RETRY);
            break;
        case JobLauncher::Outcome::Refused:
            // Through the event loop: a dead proxy can refuse hundreds of jobs in a row.
            schedule_task_pump();
            rest_if_idle();
            break;
    }
}

void Dispatcher::rest_if_idle() {
    if (!context_.jobs.idle()) return;
    picker_.reset();
    pool_.retire_idle_reusable_workers();
}

// Nothing while the machine is short of memory or CPU and a job is busy.
std::optional<LaunchLimits> Dispatcher::limits_under_load() {
    LaunchLimits limits{.user = guard_.max_concurrent_accounts(), .pool = guard_.reusable_worker_pool_limit()};
    const SafeConcurrency safe = guard_.adaptive_concurrent_accounts();
    limits.now = safe.reason.isEmpty() ? std::min(limits.pool, safe.limit) : 1;
    if (safe.reason.isEmpty() || busy_publish_slot_count() == 0) return limits;

    const Seconds now = context_.clock.monotonic();
    if (!last_resource_wait_log_at_ || now - *last_resource_wait_log_at_ >= RESOURCE_LOG_SPACING) {
        last_resource_wait_log_at_ = now;
        context_.log.append_log(fmt(
            "电脑资源繁忙，已保留 1 个发布线程继续执行；其余任务保持排队：{}；当前安全并发 {}，资源空闲后自动增加并发",
            safe.reason, limits.now));
    }
    return {};
}

bool Dispatcher::has_room(const LaunchLimits& limits) const {
    return std::ssize(context_.jobs.running_tasks()) < limits.pool && busy_publish_slot_count() < limits.now;
}

// Starting a Chrome is the expensive step, so only few start at a time, and not at the same moment.
std::optional<Seconds> Dispatcher::launch_delay(const LaunchLimits& limits) const {
    const auto starting = std::ranges::count_if(context_.jobs.running_tasks(),
                                                [](const auto& entry) { return !entry.second.browser_ready; });
    if (starting >= std::min(MAX_STARTING_BROWSERS, limits.now)) return LAUNCH_SPACING;
    if (!last_account_launch_at_) return {};
    const Seconds rest = *last_account_launch_at_ + LAUNCH_SPACING - context_.clock.monotonic();
    if (rest <= 0s) return {};
    return rest;
}

Dispatcher::Pick Dispatcher::pick_job() {
    const Occupied occupied(context_.jobs, pool_);
    const QHash<QString, Account> accounts = accounts_by_profile(context_.store);
    const Seconds now = context_.clock.monotonic();

    Pick pick;
    std::vector<FairPicker::Candidate> candidates;
    for (const QueuedJob& job : context_.jobs.task_queue()) {
        const auto account = accounts.find(job.context.account.profile_dir);
        const Seconds wait = job.context.not_before_at.value_or(now) - PRE_WARM - now;
        if (wait > 0s) pick.wait = std::min(wait, pick.wait.value_or(wait));
        const bool eligible = wait <= 0s && !context_.jobs.paused_by_operator(job.key) &&
                              !occupied.blocks(job, account == accounts.end() ? 0 : account->port);
        candidates.push_back({job.context.logical_task_id, eligible});
    }

    pick.position = picker_.fair_queue_candidate_index(candidates);
    if (pick.position) {
        const auto account = accounts.find(context_.jobs.task_queue()[*pick.position].context.account.profile_dir);
        if (account != accounts.end()) pick.account = *account;
    }
    return pick;
}

int Dispatcher::busy_publish_slot_count() const {
    return static_cast<int>(std::ranges::count_if(context_.jobs.running_tasks(),
                                                  [](const auto& entry) { return !entry.second.interval_waiting; }));
}

}  // namespace vantelo::shell
