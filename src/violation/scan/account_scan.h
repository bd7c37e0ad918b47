// One pass over one account's works: every finding is recorded first, and only then are works deleted.
#pragma once

#include "violation/scan/monitor_context.h"

namespace vantelo::violation {

inline const QString SCAN_COMPLETED = "巡检完成";
inline const QString SCAN_STOPPED = "已停止";
inline const QString SCAN_FAILED = "巡检异常";

struct ScanResult {
    QString account;
    QString result;
    int scanned_count = 0;
    int risk_count = 0;
    int auto_deleted = 0;
    // Only of a failed scan.
    QString error;
};

// A failure becomes the result. No Chrome of the account is left.
ScanResult scan_account(const MonitorContext& context, const Visit& visit, const ViolationSettings& settings);

}  // namespace vantelo::violation
