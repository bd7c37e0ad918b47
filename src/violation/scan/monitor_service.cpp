#include "violation/scan/monitor_service.h"

#include <future>

#include "base/text.h"
#include "platform/system.h"

namespace vantelo::violation {
namespace {

double available_memory_gb() {
    return ignoring_errors([] { return static_cast<double>(platform::physical_memory().available_bytes) / (1 << 30); });
}

}  // namespace

int adaptive_violation_workers(double available_gb, int configured_limit, int account_count, int processor_count) {
    return std::max(1, std::min({configured_limit, account_count, processor_count / 2,
                                 static_cast<int>((available_gb - 2.5) / 2)}));
}

void ViolationMonitorService::scan_in_turn(const std::vector<Account>& accounts,
                                           const AccountFinished& finished) const {
    for (const Account& account : accounts) {
        if (!stop_.stop_requested()) finished(scan_account(context_, visit_to(account), settings_));
    }
}

void ViolationMonitorService::scan_side_by_side(const std::vector<Account>& accounts, int max_workers,
                                                const AccountFinished& finished) const {
    const int count = static_cast<int>(accounts.size());
    const int upper = std::clamp(max_workers, 1, std::max(count, 1));
    // Leaving waits for those that still run.
    std::vector<std::future<void>> active;
    int capacity = 0;
    for (auto next = accounts.begin(); next != accounts.end() && !stop_.stop_requested();) {
        const double memory = available_memory_gb();
        const int fitting =
            adaptive_violation_workers(memory, upper, count, static_cast<int>(std::thread::hardware_concurrency()));
        if (std::exchange(capacity, fitting) != fitting) {
            log_(fmt("定时巡检动态并发已调整为 {}；当前可用内存约 {} GB；安全上限 {}", capacity, fixed(memory, 1),
                     upper));
        }
        for (; next != accounts.end() && std::ssize(active) < capacity; ++next) {
            active.push_back(std::async(std::launch::async, [&, next] { scan_in_turn({*next}, finished); }));
        }
        active.front().wait_for(500ms);
        std::erase_if(active, [](const auto& scan) { return scan.wait_for(0s) == std::future_status::ready; });
    }
}

void ViolationMonitorService::retry(const std::vector<RetryJob>& jobs,
                                    const std::function<void(const RetryResult&)>& finished) const {
    for (const RetryJob& job : jobs) {
        if (!stop_.stop_requested())
            retry_failed_records(context_, visit_to(job.account), job.record_ids, settings_, finished);
    }
}

}  // namespace vantelo::violation
