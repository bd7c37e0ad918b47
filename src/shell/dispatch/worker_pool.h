// The worker processes, each of which hosts one job at a time and is reused for the next.
#pragma once

#include <QObject>
#include <functional>
#include <mutex>

#include "base/background_job.h"
#include "publishing/worker/worker_process.h"
#include "shell/dispatch/job.h"

namespace vantelo::shell {

class WorkerPool;

// How one job steers its worker. Nothing here waits.
class ReusableProcessTaskController {
public:
    ReusableProcessTaskController(WorkerPool& pool, int slot_id, std::shared_ptr<publishing::WorkerProcess> worker)
        : pool_(&pool), slot_id_(slot_id), worker_(std::move(worker)) {}

    int slot_id() const { return slot_id_; }
    publishing::WorkerProcess& worker() const { return *worker_; }

    void stop() const { worker_->run_signals().stop(); }
    void pause() const { worker_->run_signals().pause(); }
    void resume() const { worker_->run_signals().resume(); }
    void confirm_sms_verification() const { worker_->run_signals().confirm_sms_verification(); }

    // The two ways to close: the slot goes to the next job, or its process is ended. Only the first close counts.
    void release();
    void retire();

private:
    WorkerPool* pool_;
    int slot_id_;
    std::shared_ptr<publishing::WorkerProcess> worker_;
};

// For the interface thread only. Starting, feeding and reaping a process happen on threads of their own.
class WorkerPool : public QObject {
    Q_OBJECT

public:
    using WorkerFactory = std::function<std::shared_ptr<publishing::WorkerProcess>()>;

    // `program` is the program's own executable.
    WorkerPool(QString program, WorkerFactory make_worker);
    ~WorkerPool() override;

    // An idle slot or a new one; nothing when `limit` slots are busy. Throws IoError.
    std::optional<ReusableProcessTaskController> acquire_reusable_worker_slot(const QString& profile_dir, int limit);
    // Starts the slot's process if need be, and sends it the job that `make_job` makes off the interface thread.
    void launch(int slot_id, std::function<publishing::AccountJob()> make_job);
    // Why the slot's job never reached its worker; nothing while all is well.
    std::optional<QString> launch_error(int slot_id) const;
    // False once the slot has been retired.
    bool holds_slot(int slot_id) const { return slots_.contains(slot_id); }

    void release_reusable_worker_slot(int slot_id);
    // Also closes the Chrome of the job that held the slot.
    void retire_reusable_worker_slot(int slot_id);
    void retire_idle_reusable_workers();
    // Retires every slot and waits until the processes and their browsers are gone.
    void shutdown_reusable_worker_pool();

    int slot_count() const { return static_cast<int>(slots_.size()); }
    // Profiles whose Chrome a reaper is still to close. It would close a new one just as well.
    std::set<QString> closing_profiles() const;
    // Retires the slots that serve the profile and waits until their processes and the profile's Chrome are gone,
    // so that none of them can start that Chrome again. False when `limit` passed first.
    bool retire_profile_slots(const QString& profile_dir, Seconds limit);

signals:
    // A slot or a profile has become free.
    void capacity_freed();
    // A worker has sent something or ended. The events of one moment come as one.
    void events_arrived();

private:
    struct Slot {
        std::shared_ptr<publishing::WorkerProcess> worker;
        // Of the job that holds the slot.
        std::optional<QString> busy_profile;
        bool started = false;
        BackgroundJob launch;
        std::optional<QString> launch_error;
    };
    struct Reaper {
        std::optional<QString> profile;
        BackgroundJob job;
    };

    // Brings a worker's news from its channel's thread to this one's.
    struct Wake {
        std::mutex mutex;
        WorkerPool* pool = nullptr;
        bool pending = false;
    };
    static void wake(const std::shared_ptr<Wake>& wake);

    void retire_where(const std::function<bool(const Slot&)>& doomed);

    QString program_;
    WorkerFactory make_worker_;
    std::map<int, Slot> slots_;
    std::map<int, Reaper> reapers_;
    int next_id_ = 1;
    std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
};

}  // namespace vantelo::shell
