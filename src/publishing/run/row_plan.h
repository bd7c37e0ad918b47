// Works out, before any browser starts, which rows a job owes and whether its daily limit lets it begin.
#pragma once

#include "publishing/worker/protocol.h"

namespace vantelo::publishing {

struct RowPlan {
    int total = 0;
    // Of all accounts.
    RowIds completed;
    // How many rows are the account's after the turn's filters, published or not.
    int assigned = 0;
    // Those of them that are not published, in workbook order.
    TaskRows pending;
};

RowPlan plan_rows(const AccountJob& job);

// With `successes` more posts than the job was handed out with. Timed publishing knows no limit.
bool daily_limit_reached(const AccountJob& job, int published_before, int successes);

// The plan's pending rows with their publish times. Throws ValueError when no schedule can be built.
TaskRows with_publish_times(const AccountJob& job, const RowPlan& plan, const QDateTime& now);

}  // namespace vantelo::publishing
