#include "store/account.h"
#include "store/proxy_endpoint.h"
#include "store/task_row.h"
#include "store/task_settings.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

TEST(AccountRecord, NormalisesItsGroupsAndRefusesOtherShapes) {
    const Account account = account_from_mapping(parse_json(
        R"({"name": "a", "group": " ", "groups": ["B", " ", "未分组", "B"], "profile_dir": "", "port": "9", "sort_order": "x"})"));
    EXPECT_THAT(account.groups, ElementsAre("未分组", "B"));
    EXPECT_EQ(std::pair(account.port, account.sort_order), std::pair(9, -1));
    EXPECT_EQ(account_from_mapping(account.to_json()), account);
    EXPECT_THROW(account_from_mapping(Json::array()), TypeError);
    EXPECT_THROW(account_from_mapping({{"name", "a"}}), TypeError);
}

TEST(ProxyRecord, ShowsItsAddressAndState) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {R"({"protocol": "SOCKS5 ", "host": " h ", "port": 1080})", "socks5://h:1080", "待检测"},
        {R"({"protocol": "ftp", "host": "h", "port": 1, "status": "连接正常", "last_ip": "ip"})", "http://h:1",
         "正常 · ip"},
        {R"({"host": "h", "port": 70000})", "", "配置不完整"},
        {R"({"enabled": false})", "", "已停用"},
    };
    for (const auto& [row, server, display] : cases) {
        EXPECT_EQ(proxy_from_mapping(parse_json(row)).server(), server);
        EXPECT_EQ(proxy_from_mapping(parse_json(row)).display(), display);
    }
}

TEST(TaskRowRecord, KeepsNumbersAndForeignColumnsAndReadsTheOlderTitle) {
    TaskRow row = TaskRow::from_json(
        parse_json(R"({"星图任务": 7412345678901234567, "音乐": 12.0, "团购名称（团购时必填）": "旧", "自己的": 1})"),
        3);
    EXPECT_EQ(row.text(TaskColumn::StarTask), "7412345678901234567");
    EXPECT_EQ(row.text(TaskColumn::Music) + row.text(TaskColumn::GroupbuyTitle), "12旧");
    EXPECT_EQ(TaskRow::from_json(row.to_json()), row);
    EXPECT_EQ(task_rows_total({row}), 4);
    row.set_cell(TaskColumn::PublishTime, QDateTime(QDate(2026, 3, 1), QTime(8, 1)));
    EXPECT_EQ(row.to_json()["发布时间"], "2026-03-01 08:01:00");
}

TEST(TaskSettingsRecord, ReadsLooseRecordsAndKeepsUnknownKeys) {
    const auto settings = TaskSettings::from_json(parse_json(R"({"future": [1], "content_mode": "随机图文",
        "daily_count": "abc", "timed_hour_counts": {"9": "2"}, "image_account_folders": {"甲": "/a", "乙": " "},
        "cloud_items": [1, {"task_id": "t", "row_index": 0}], "copywriting_items": [{"caption": "文"}]})"));
    EXPECT_EQ(settings.media_type, MediaType::Image);
    EXPECT_THAT(settings.cloud_task_ids, ElementsAre("t"));
    EXPECT_EQ(settings.image_account_folders.size(), 1);
    const Json stored = settings.to_json();
    EXPECT_EQ(stored.size(), 43u);
    EXPECT_EQ(stored["timed_hour_counts"].dump() + stored["future"].dump(), R"({"9":2}[1])");
    EXPECT_EQ(TaskSettings::from_json(stored), settings);
}

}  // namespace
}  // namespace vantelo::test
