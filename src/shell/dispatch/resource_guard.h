// How many accounts may run at once: what the operator set, and what memory and CPU allow right now.
#pragma once

#include <functional>

#include "base/clock.h"
#include "platform/system.h"
#include "store/config/settings_store.h"

namespace vantelo::shell {

inline constexpr int MAX_REUSABLE_WORKER_SLOTS = 24;
inline constexpr double MIN_FREE_MEMORY_RATIO = 0.005;

struct ResourceReadings {
    std::function<platform::MemoryReading()> memory = platform::physical_memory;
    std::function<platform::CpuTimes()> cpu = platform::cpu_times;
};

struct SafeConcurrency {
    int limit = 1;
    // Empty when there is no pressure.
    QString reason;
};

class JobTable;

class ResourceGuard {
public:
    ResourceGuard(const SettingsStore& settings, const JobTable& jobs, const Clock& clock, ResourceReadings readings)
        : settings_(settings), jobs_(jobs), clock_(clock), readings_(std::move(readings)) {}

    int max_concurrent_accounts() const { return settings_.max_workers(); }
    int reusable_worker_pool_limit() const { return std::min(MAX_REUSABLE_WORKER_SLOTS, max_concurrent_accounts()); }
    // Takes new readings; one that fails counts as no pressure.
    SafeConcurrency adaptive_concurrent_accounts();

private:
    QString pressure_reason();
    double cpu_percent();

    const SettingsStore& settings_;
    const JobTable& jobs_;
    const Clock& clock_;
    ResourceReadings readings_;
    std::optional<platform::CpuTimes> cpu_sample_;
    Seconds cpu_sampled_at_{};
    double cpu_percent_ = 0;
    std::optional<Seconds> cpu_pressure_hold_until_;
};

}  // namespace vantelo::shell
