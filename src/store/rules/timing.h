// Turns a task's timing settings into pauses, limits and publish times.
#pragma once

#include <QDateTime>
#include <QStringList>
#include <array>
#include <optional>

#include "base/json.h"

namespace vantelo {

// Whole seconds between two posts of an account, both ends included.
struct PublishInterval {
    int lower = 30;
    int upper = 50;

    bool operator==(const PublishInterval&) const = default;
};
// Seconds, such as "30" or "30-50". Nothing for a text that says no such thing.
std::optional<PublishInterval> read_publish_interval(const QString& value);
PublishInterval parse_publish_interval(const QString& value, PublishInterval fallback = {});
// Why an interval typed by the operator cannot be taken, as a sentence; empty when it can.
QString publish_interval_problem(const QString& value);

// 0 means no limit.
int normalize_daily_limit(const Json& value);

// Posts per day at each hour.
using HourCounts = std::array<int, 24>;
// From a map by hour, or a list.
HourCounts normalize_timed_hour_counts(const Json& value);
// Throws ValueError above 30.
std::vector<int> timed_minutes_for_hour(int count);

// Exactly `item_count` ascending times "YYYY-MM-DD HH:MM" that the creator centre accepts, from `start_date`
// (empty: today) on. Throws ValueError.
QStringList build_timed_publish_schedule(const HourCounts& hour_counts, int item_count, const QDateTime& now,
                                         const QString& start_date = {});

}  // namespace vantelo
