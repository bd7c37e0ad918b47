// Decides when the next queued job may start, and which.
#pragma once

#include <QObject>
#include <QTimer>

#include "shell/dispatch/fair_picker.h"
#include "shell/dispatch/job_launcher.h"
#include "shell/dispatch/maintenance_hold.h"
#include "shell/dispatch/resource_guard.h"
#include "shell/dispatch/sms_hold.h"

namespace vantelo::shell {

class Dispatcher : public QObject {
public:
    Dispatcher(DispatchContext context, WorkerPool& pool, ResourceGuard& guard, JobLauncher& launcher,
               const SmsHold& sms, const MaintenanceHold& maintenance);

    // Never postpones a pump that is already due sooner.
    void schedule_task_pump(Seconds delay = 0s);
    // Launches at most one job, and arms itself for the next chance.
    void pump_task_queue();
    // When the armed pump is due, in monotonic time.
    std::optional<Seconds> pump_due_at() const;

private:
    struct Pick {
        std::optional<size_t> position;
        std::optional<Account> account;
        // Until the first job that is not due yet may warm its browser up.
        std::optional<Seconds> wait;
    };

    std::optional<LaunchLimits> limits_under_load();
    bool has_room(const LaunchLimits& limits) const;
    std::optional<Seconds> launch_delay(const LaunchLimits& limits) const;
    Pick pick_job();
    void launch(const Pick& pick, const LaunchLimits& limits);
    // With nothing left to do, the workers give their memory back and fair turns start from zero.
    void rest_if_idle();
    int busy_publish_slot_count() const;

    DispatchContext context_;
    WorkerPool& pool_;
    ResourceGuard& guard_;
    JobLauncher& launcher_;
    const SmsHold& sms_;
    const MaintenanceHold& maintenance_;
    FairPicker picker_;
    QTimer task_pump_timer_;
    Seconds pump_due_at_{};
    std::optional<Seconds> last_account_launch_at_;
    std::optional<Seconds> last_resource_wait_log_at_;
};

}  // namespace vantelo::shell
