// What the account run does to its rows before it publishes them.
#pragma once

#include <set>

#include "store/task_row.h"
#include "store/task_settings.h"

namespace vantelo {

// The rows with the publish time of the account's pending rows filled in. A fixed time that a row already has stays
// in timed mode. Throws ValueError when no schedule can be built.
TaskRows apply_task_publish_timing(TaskRows rows, const QString& account_name, const TaskSettings& task_settings,
                                   const std::set<int>& completed, const QDateTime& now);

struct NormalizedRow {
    TaskRow row;
    // The mount type that was taken out because it had no value; empty when nothing was.
    QString dropped_mount_type;
};
NormalizedRow normalize_publish_row(TaskRow row);

}  // namespace vantelo
