#include "shell/dispatch/worker_pool.h"

#include "base/error.h"
#include "platform/system.h"
#include "publishing/chrome/profile_processes.h"

namespace vantelo::shell {
namespace {

// Both are far more than the work takes; they only keep a wait from lasting for ever.
constexpr Seconds LAUNCH_LIMIT = 10s;
constexpr Seconds REAPER_LIMIT = 30s;

void start_account_process(publishing::WorkerProcess& worker, const QString& program) {
    const StopToken stop = worker.run_signals().stop_token();
    if (stop.stop_requested()) throw StoppedError("任务在工作进程启动前已取消");
    worker.start(program);
    if (stop.stop_requested()) throw StoppedError("任务在工作进程启动期间已取消");
}

}  // namespace

void ReusableProcessTaskController::release() {
    if (pool_) std::exchange(pool_, nullptr)->release_reusable_worker_slot(slot_id_);
}

void ReusableProcessTaskController::retire() {
    if (pool_) std::exchange(pool_, nullptr)->retire_reusable_worker_slot(slot_id_);
}

WorkerPool::WorkerPool(QString program, WorkerFactory make_worker)
    : program_(std::move(program)), make_worker_(std::move(make_worker)) {
    wake_->pool = this;
}

// A worker can outlive the pool, in a reaper or a job; its news then goes nowhere. Qt drops a call that was posted
// before this point along with the pool.
WorkerPool::~WorkerPool() {
    const std::lock_guard lock(wake_->mutex);
    wake_->pool = nullptr;
}

void WorkerPool::wake(const std::shared_ptr<Wake>& wake) {
    const std::lock_guard lock(wake->mutex);
    if (!wake->pool || std::exchange(wake->pending, true)) return;
    QMetaObject::invokeMethod(
        wake->pool,
        [wake] {
            WorkerPool* pool = nullptr;
            {
                const std::lock_guard taking(wake->mutex);
                wake->pending = false;
                pool = wake->pool;
            }
            if (pool) emit pool->events_arrived();
        },
        Qt::QueuedConnection);
}

std::optional<ReusableProcessTaskController> WorkerPool::acquire_reusable_worker_slot(const QString& profile_dir,
                                                                                      int limit) {
    retire_where([](const Slot& slot) { return !slot.busy_profile && slot.worker->exit_code(); });
    auto found = std::ranges::find_if(slots_, [](const auto& entry) { return !entry.second.busy_profile; });
    if (found == slots_.end()) {
        if (slot_count() >= limit) return {};
        found = slots_.emplace(next_id_++, Slot{.worker = make_worker_()}).first;
        found->second.worker->on_event([wake = wake_] { WorkerPool::wake(wake); });
    }
    auto& [id, slot] = *found;
    slot.busy_profile = profile_dir;
    slot.worker->run_signals().clear();
    return ReusableProcessTaskController(*this, id, slot.worker);
}

void WorkerPool::launch(int slot_id, std::function<publishing::AccountJob()> make_job) {
    Slot& slot = slots_.at(slot_id);
    const bool needs_start = !std::exchange(slot.started, true);
    slot.launch = BackgroundJob::start(
        this,
        [worker = slot.worker, program = program_, needs_start, make_job = std::move(make_job)](const BackgroundJob&) {
            if (needs_start) start_account_process(*worker, program);
            // A worker that is gone by now is found dead by the supervisor.
            worker->submit(make_job());
        },
        [] {},
        [this, slot_id](const std::exception& error) {
            if (slots_.contains(slot_id)) slots_.at(slot_id).launch_error = platform::error_trace(error);
        });
}

std::optional<QString> WorkerPool::launch_error(int slot_id) const {
    const auto found = slots_.find(slot_id);
    return found == slots_.end() ? "轻量工作进程槽位在启动后丢失" : found->second.launch_error;
}

void WorkerPool::release_reusable_worker_slot(int slot_id) {
    const auto found = slots_.find(slot_id);
    if (found == slots_.end()) return;
    found->second.busy_profile.reset();
    found->second.worker->run_signals().clear();
    emit capacity_freed();
}

void WorkerPool::retire_reusable_worker_slot(int slot_id) {
    auto entry = slots_.extract(slot_id);
    if (!entry) return;
    const Slot slot = std::move(entry.mapped());
    slot.worker->run_signals().stop();

    const auto reap = [slot](const BackgroundJob&) {
        slot.launch.wait(LAUNCH_LIMIT);
        slot.worker->reap();
        // A worker that died, or had to be forced, has left its Chrome running.
        if (slot.busy_profile) publishing::close_profile_chrome(*slot.busy_profile);
    };
    const auto done = [this, slot_id] {
        reapers_.erase(slot_id);
        emit capacity_freed();
    };
    reapers_[slot_id] = {slot.busy_profile,
                         BackgroundJob::start(this, reap, done, [done](const std::exception&) { done(); })};
}

void WorkerPool::retire_idle_reusable_workers() {
    retire_where([](const Slot& slot) { return !slot.busy_profile; });
}

void WorkerPool::shutdown_reusable_worker_pool() {
    retire_where([](const Slot&) { return true; });
    const Deadline deadline(REAPER_LIMIT);
    for (const auto& [id, reaper] : reapers_) reaper.job.wait(deadline.remaining());
}

std::set<QString> WorkerPool::closing_profiles() const {
    std::set<QString> profiles;
    for (const auto& [id, reaper] : reapers_) {
        if (reaper.profile) profiles.insert(*reaper.profile);
    }
    return profiles;
}

bool WorkerPool::retire_profile_slots(const QString& profile_dir, Seconds limit) {
    retire_where([&](const Slot& slot) { return slot.busy_profile == profile_dir; });
    const Deadline deadline(limit);
    bool closed = true;
    for (const auto& [id, reaper] : reapers_) {
        if (reaper.profile == profile_dir) closed = reaper.job.wait(deadline.remaining()) && closed;
    }
    return closed;
}

void WorkerPool::retire_where(const std::function<bool(const Slot&)>& doomed) {
    std::vector<int> ids;
    for (const auto& [id, slot] : slots_) {
        if (doomed(slot)) ids.push_back(id);
    }
    for (const int id : ids) retire_reusable_worker_slot(id);
}

}  // namespace vantelo::shell
