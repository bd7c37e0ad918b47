#include "violation/rules/schedule.h"

#include "base/text.h"

namespace vantelo::violation {
namespace {

constexpr const char* SLOT_FORMAT = "yyyy-MM-dd HH:mm";
constexpr int CATCHUP_SECONDS = 24 * 3600;

// Ascending, on `first_day` and the day after it.
std::vector<QDateTime> moments_of_two_days(const QDate& first_day, const QStringList& times) {
    std::vector<QDateTime> moments;
    for (const QDate& day : {first_day, first_day.addDays(1)}) {
        for (const QString& time : normalize_schedule_times(times))
            moments.emplace_back(day, QTime::fromString(time, "HH:mm"));
    }
    return moments;
}

const QRegularExpression& separators() {
    static const auto SEPARATORS = regex(R"([,，;；\s]+)");
    return SEPARATORS;
}

}  // namespace

QStringList normalize_schedule_times(const Json& value) {
    QStringList times;
    for (const QString& item : value.is_array() ? to_texts(value) : to_text(value).split(separators())) {
        const QTime time = QTime::fromString(trim(item), "H:m");
        if (time.isValid()) times.append(time.toString("HH:mm"));
    }
    times.removeDuplicates();
    times.sort();
    return times.isEmpty() ? QStringList{"02:00"} : times;
}

QString schedule_times_problem(const QString& text) {
    QStringList refused;
    const QStringList items = trim(text).split(separators(), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        if (!QTime::fromString(item, "H:m").isValid()) refused << item;
    }
    if (items.isEmpty()) return "请至少填写一个巡查时刻，例如 02:00";
    if (refused.isEmpty()) return {};
    return fmt("“{}”不是有效的时刻，请按“时:分”填写，例如 02:00, 14:00", refused.join("”、“"));
}

QString due_schedule_slot(const QDateTime& now, const QStringList& times, const QString& last_slot,
                          const QString& started_at) {
    QDateTime earliest = now.addSecs(-CATCHUP_SECONDS);
    if (const QDateTime start = parse_moment(started_at); start.isValid()) earliest = std::max(earliest, start);
    QString due;
    for (const QDateTime& moment : moments_of_two_days(now.date().addDays(-1), times)) {
        if (moment >= earliest && moment <= now && slot_text(moment) > last_slot) due = slot_text(moment);
    }
    return due;
}

QString next_schedule_slot(const QDateTime& now, const QStringList& times) {
    for (const QDateTime& moment : moments_of_two_days(now.date(), times)) {
        if (moment > now) return slot_text(moment);
    }
    return {};
}

QDateTime parse_slot(const QString& slot) {
    return QDateTime::fromString(slot, SLOT_FORMAT);
}

QDateTime parse_moment(const QString& timestamp) {
    return QDateTime::fromString(timestamp, "yyyy-MM-dd HH:mm:ss");
}

QString slot_text(const QDateTime& time) {
    return time.toString(SLOT_FORMAT);
}

}  // namespace vantelo::violation
