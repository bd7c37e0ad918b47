// Scans and retries over several accounts. Its operations block, and report from the threads that they use.
#pragma once

#include "violation/scan/account_scan.h"
#include "violation/scan/delete_retry.h"

namespace vantelo::violation {

// How many scans may run at once: each needs two processors, and 2 GB above a reserve of 2.5 GB.
int adaptive_violation_workers(double available_gb, int configured_limit, int account_count, int processor_count);

struct RetryJob {
    Account account;
    QStringList record_ids;
};

class ViolationMonitorService {
public:
    ViolationMonitorService(MonitorContext context, ViolationSettings settings, StopToken stop, LogSink log,
                            StageSink stages = {})
        : context_(std::move(context)),
          settings_(std::move(settings)),
          stop_(std::move(stop)),
          log_(std::move(log)),
          stages_(std::move(stages)) {}

    using AccountFinished = std::function<void(const ScanResult&)>;
    void scan_in_turn(const std::vector<Account>& accounts, const AccountFinished& finished) const;
    // As many at once as the memory allows from moment to moment, and at most `max_workers`.
    void scan_side_by_side(const std::vector<Account>& accounts, int max_workers,
                           const AccountFinished& finished) const;

    void retry(const std::vector<RetryJob>& jobs, const std::function<void(const RetryResult&)>& finished) const;

private:
    Visit visit_to(const Account& account) const {
        return {account, context_.creator_base_url, context_.clock, stop_, log_, stages_};
    }

    const MonitorContext context_;
    const ViolationSettings settings_;
    const StopToken stop_;
    const LogSink log_;
    const StageSink stages_;
};

}  // namespace vantelo::violation
