#include "store/rules/timing.h"

#include "store/rules/row_preparation.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

const QDateTime NOW(QDate(2025, 3, 10), QTime(9, 30));

HourCounts hours(const char* json) {
    return normalize_timed_hour_counts(parse_json(json));
}

}  // namespace

TEST(Timing, ReadsIntervalsAndLimitsLeniently) {
    const std::pair<QString, PublishInterval> cases[] = {
        {"50~20", {20, 50}},   {" １ 至 ２", {1, 2}}, {"0", {0, 0}}, {"99999999999999999999", {86400, 86400}},
        {"10-20秒", {30, 50}}, {"3.5", {30, 50}},     {"", {30, 50}}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_publish_interval(text), expected) << text;
    EXPECT_EQ(normalize_daily_limit(5.9) + normalize_daily_limit("5.9") + normalize_daily_limit(-3), 5);
    EXPECT_EQ(hours(R"({"01":2,"2":"x","3":-1,"24":5})"), hours("[0,2]"));
}

TEST(Timing, AnIntervalThatCannotBeReadIsNamedAndOneThatCanIsNot) {
    const std::pair<QString, const char*> cases[] = {{"30-50", ""},
                                                     {" １ 至 ２", ""},
                                                     {"abc", "“abc”不是有效的发布间隔"},
                                                     {"10-20秒", "“10-20秒”不是有效"},
                                                     {"", "请填写发布间隔秒数"}};
    for (const auto& [text, wanted] : cases) {
        if (QString(wanted).isEmpty()) {
            EXPECT_EQ(publish_interval_problem(text), "") << text;
        } else {
            EXPECT_THAT(publish_interval_problem(text), HasText(wanted)) << text;
        }
    }
}

TEST(Timing, SchedulesOnlyWithinThePlatformsWindow) {
    EXPECT_EQ(build_timed_publish_schedule(hours(R"({"9":1,"14":2})"), 4, NOW),
              QStringList({"2025-03-10 14:01", "2025-03-10 14:30", "2025-03-11 09:01", "2025-03-11 14:01"}));
    EXPECT_EQ(build_timed_publish_schedule(hours(R"({"11":30})"), 1, NOW), QStringList{"2025-03-10 11:36"});
    const std::tuple<const char*, QString, const char*> refused[] = {
        {R"({"9":1})", "", "只能安排 14 条，少于待发布的 20 条"},
        {"{}", "", "至少要在一个时刻"},
        {R"({"9":31})", "", "最多设置 30 条"},
        {R"({"9":9})", "2025-03-09", "不能早于今天"},
        {R"({"9":9})", "2025-03-25", "不能晚于 2025-03-24"},
        {R"({"9":9})", "2025/03/12", "格式无效"}};
    for (const auto& [counts, start, text] : refused) {
        EXPECT_THAT(thrown_message<ValueError>([&] { build_timed_publish_schedule(hours(counts), 20, NOW, start); }),
                    HasText(text));
    }
}

TEST(RowPreparation, PendingRowsKeepTheirPlaceInTheSchedule) {
    TaskRows rows;
    for (const QString cell : {"a", "b", "定时发布", "2025-03-12 10:00", "2025-03-12 10:00:00"}) {
        TaskRow& row = rows.emplace_back(TaskRow{.index = static_cast<int>(rows.size())});
        row.set(TaskColumn::Account, cell == "b" ? "乙" : "甲 ");
        row.set(TaskColumn::PublishTime, cell);
    }
    const auto times = [&](const QString& mode) {
        QStringList cells;
        for (const TaskRow& row : apply_task_publish_timing(
                 rows, "甲", {.publish_mode = mode, .timed_hour_counts = hours(R"({"20":1})")}, {0}, NOW)) {
            cells.append(row.text(TaskColumn::PublishTime));
        }
        return cells;
    };
    EXPECT_EQ(times(PUBLISH_MODE_TIMED),
              QStringList({"a", "b", "2025-03-11 20:01", "2025-03-12 10:00", "2025-03-13 20:01"}));
    EXPECT_EQ(times(PUBLISH_MODE_NOW), QStringList({"a", "b", "立即发布", "立即发布", "立即发布"}));

    rows[0].set(TaskColumn::MountType, "位置");
    const NormalizedRow normalized = normalize_publish_row(rows[0]);
    EXPECT_EQ(normalized.dropped_mount_type + normalized.row.text(TaskColumn::MountType), "位置");
}

}  // namespace vantelo::test
