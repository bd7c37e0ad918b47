// The daily times of scheduled scans. A slot is one such time on one day, written "YYYY-MM-DD HH:MM".
#pragma once

#include <QDateTime>
#include <QStringList>

#include "base/json.h"

namespace vantelo::violation {

// Sorted "HH:MM" texts out of a text or a list; never empty.
QStringList normalize_schedule_times(const Json& value);
// Why times typed by the operator cannot be taken, as a sentence naming each time that cannot; empty when all can.
QString schedule_times_problem(const QString& text);

// The latest slot of the last 24 hours that is after `last_slot` and not before the moment `started_at`, or empty.
// Missed slots do not pile up.
QString due_schedule_slot(const QDateTime& now, const QStringList& times, const QString& last_slot = {},
                          const QString& started_at = {});
QString next_schedule_slot(const QDateTime& now, const QStringList& times);

// Invalid for a text of another form.
QDateTime parse_slot(const QString& slot);
QDateTime parse_moment(const QString& timestamp);
QString slot_text(const QDateTime& time);

}  // namespace vantelo::violation
