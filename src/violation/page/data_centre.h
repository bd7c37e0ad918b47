// Reads the operation figures of yesterday, the last 7 and the last 30 days from the data centre.
#pragma once

#include "violation/page/visit.h"

namespace vantelo::violation {

struct MetricsReports {
    // Both get the period's label. A record is handed over the moment it is read.
    std::function<void(const QString& label, const Json& record)> read;
    std::function<void(const QString& label, const Error& error)> failed;
};

// Returns how many periods were read. Throws when the page does not load, when none was read, and on a stop.
int collect_operation_metrics(const browser::Page& page, const Visit& visit, const QString& account_uid,
                              const MetricsReports& reports);

}  // namespace vantelo::violation
