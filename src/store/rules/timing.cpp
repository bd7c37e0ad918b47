#include "store/rules/timing.h"

#include <cmath>

#include "base/error.h"
#include "base/text.h"

namespace vantelo {
namespace {

constexpr double LONGEST_INTERVAL = 86400;
constexpr int MOST_POSTS_PER_HOUR = 30;
// The creator centre's two hours, and five minutes for getting there.
constexpr int EARLIEST_AFTER_SECONDS = 2 * 3600 + 5 * 60;
constexpr int MAXIMUM_DAYS = 14;

QDate first_day(const QString& start_date, const QDate& today, const QDate& last_day) {
    const QString text = trim(start_date);
    const QDate day = text.isEmpty() ? today : QDate::fromString(first_chars(text, 10), "yyyy-M-d");
    if (!day.isValid()) throw ValueError("定时发布起始日期格式无效，应为 YYYY-MM-DD。");
    if (day < today) throw ValueError("定时发布起始日期不能早于今天。");
    if (day > last_day) throw ValueError(fmt("定时发布起始日期不能晚于 {}。", last_day.toString(Qt::ISODate)));
    return day;
}

}  // namespace

std::optional<PublishInterval> read_publish_interval(const QString& value) {
    static const auto FORM = regex(R"(^(\d+)(?:\s*[-~～至]\s*(\d+))?$)");
    const auto match = FORM.match(trim(value));
    if (!match.hasMatch()) return std::nullopt;
    const auto seconds = [](const QString& digits) {
        return static_cast<int>(std::min(nfkc(digits).toDouble(), LONGEST_INTERVAL));
    };
    const int first = seconds(match.captured(1));
    const int second = match.captured(2).isEmpty() ? first : seconds(match.captured(2));
    return PublishInterval{std::min(first, second), std::max(first, second)};
}

PublishInterval parse_publish_interval(const QString& value, PublishInterval fallback) {
    return read_publish_interval(value).value_or(fallback);
}

QString publish_interval_problem(const QString& value) {
    if (trim(value).isEmpty()) return "请填写发布间隔秒数，例如 30 或 30-50";
    if (read_publish_interval(value)) return {};
    return fmt("“{}”不是有效的发布间隔，请填写秒数，例如 30 或 30-50", trim(value));
}

int normalize_daily_limit(const Json& value) {
    return std::max(to_int(value), 0);
}

HourCounts normalize_timed_hour_counts(const Json& value) {
    HourCounts counts{};
    if (!value.is_structured()) return counts;
    // The keys of a list are its positions.
    for (const auto& entry : value.items()) {
        const int hour = to_int(entry.key(), -1);
        if (hour >= 0 && hour < 24 && to_integer(entry.value())) counts[hour] = std::max(to_int(entry.value()), 0);
    }
    return counts;
}

std::vector<int> timed_minutes_for_hour(int count) {
    if (count > MOST_POSTS_PER_HOUR) throw ValueError("同一时刻最多设置 30 条，避免生成重复分钟。");
    std::vector<int> minutes;
    for (int index = 0; index < count; ++index) minutes.push_back(std::max(1, 60 * index / count));
    return minutes;
}

QStringList build_timed_publish_schedule(const HourCounts& hour_counts, int item_count, const QDateTime& now,
                                         const QString& start_date) {
    if (item_count <= 0) return {};
    if (std::ranges::max(hour_counts) <= 0) throw ValueError("定时发布至少要在一个时刻填写发送数量。");
    const QDateTime earliest = now.addSecs(EARLIEST_AFTER_SECONDS);
    const QDateTime latest = now.addDays(MAXIMUM_DAYS);

    QStringList times;
    for (QDate day = first_day(start_date, now.date(), latest.date()); day <= latest.date(); day = day.addDays(1)) {
        for (int hour = 0; hour < 24; ++hour) {
            for (const int minute : timed_minutes_for_hour(hour_counts[hour])) {
                const QDateTime time(day, QTime(hour, minute));
                if (time >= earliest && time <= latest) times.append(time.toString("yyyy-MM-dd HH:mm"));
                if (times.size() == item_count) return times;
            }
        }
    }
    throw ValueError(fmt("当前时刻数量在未来 {} 天只能安排 {} 条，少于待发布的 {} 条；请增加时刻发送数量。",
                         MAXIMUM_DAYS, times.size(), item_count));
}

}  // namespace vantelo
