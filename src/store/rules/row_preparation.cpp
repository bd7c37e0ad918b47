#include "store/rules/row_preparation.h"

#include "base/text.h"
#include "store/rules/timing.h"

namespace vantelo {
namespace {

bool has_fixed_time(const TaskRow& row) {
    static const auto FIXED_TIME = regex(R"(^\d{4}-\d{2}-\d{2}\s+\d{2}:\d{2}$)");
    return row.text(TaskColumn::PublishTime).contains(FIXED_TIME);
}

}  // namespace

TaskRows apply_task_publish_timing(TaskRows rows, const QString& account_name, const TaskSettings& task_settings,
                                   const std::set<int>& completed, const QDateTime& now) {
    const QString mode = trim(task_settings.publish_mode);
    std::vector<TaskRow*> own_rows;
    for (TaskRow& row : rows) {
        if (row.account() == trim(account_name)) own_rows.push_back(&row);
    }

    // Built only when a row needs it, and for all of the account's rows: each keeps its place in the schedule.
    QStringList schedule;
    const int count = static_cast<int>(own_rows.size());
    for (int position = 0; position < count; ++position) {
        TaskRow& row = *own_rows[position];
        if (completed.contains(row.index)) continue;
        if (mode == PUBLISH_MODE_NOW || mode == PUBLISH_MODE_MONITORED) {
            row.set(TaskColumn::PublishTime, mode);
        } else if (mode == PUBLISH_MODE_TIMED && !has_fixed_time(row)) {
            if (schedule.isEmpty()) {
                schedule = build_timed_publish_schedule(task_settings.timed_hour_counts, count, now,
                                                        task_settings.timed_start_date);
            }
            row.set(TaskColumn::PublishTime, schedule[position]);
        }
    }
    return rows;
}

NormalizedRow normalize_publish_row(TaskRow row) {
    const QString mount_type = row.text(TaskColumn::MountType);
    if (mount_type.isEmpty() || !row.text(TaskColumn::MountValue).isEmpty()) return {std::move(row)};
    row.set(TaskColumn::MountType, {});
    return {std::move(row), mount_type};
}

}  // namespace vantelo
