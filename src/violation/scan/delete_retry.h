// Deletes again, on the operator's request, works whose deletion failed. It does not scan.
#pragma once

#include "violation/scan/monitor_context.h"

namespace vantelo::violation {

struct RetryResult {
    QString id;
    // The record's new status, or "跳过".
    QString status;
    QString result;
};

// Whether the operator may ask for a retry of this record.
bool can_be_retried(const ViolationRecord& record);

// `finished` hears of each record that is taken up. No Chrome of the account is left.
void retry_failed_records(const MonitorContext& context, const Visit& visit, const QStringList& record_ids,
                          const ViolationSettings& settings, const std::function<void(const RetryResult&)>& finished);

}  // namespace vantelo::violation
