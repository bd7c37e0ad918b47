#include "config_fixture.h"

namespace vantelo::test {
namespace {

TEST_F(ConfigTest, ProgressHoldsOnlyRealRowIds) {
    auto& store = open(R"({"task_progress": {"a": {"total": 2, "completed": [7, 0, 2, "3", -1, "x", 1.5, true, 2]},
                                             "b": {"total": "many"}}})");
    EXPECT_EQ(store.task_progress("a", 5), (TaskProgress{{0, 2, 3}, 5}));
    EXPECT_EQ(store.task_progress_snapshot("a"), (TaskProgress{{0, 2, 3, 7}, 4}));
    EXPECT_THROW(store.task_progress_snapshot("b"), ValueError);
    store.set_task_progress("a", {-1, 4, 9}, 5);
    EXPECT_EQ(on_disk()["task_progress"]["a"].dump(), R"({"published":1,"total":5,"completed":[4]})");
}

TEST_F(ConfigTest, DailyCountersRestartAtMidnightWithoutTheSeed) {
    auto& store = open();
    EXPECT_EQ(store.task_daily_published("a", 3, " 甲 "), 3);
    EXPECT_EQ(store.add_task_daily_published("a", 2, "甲"), 5);
    EXPECT_EQ(store.add_task_daily_published("a", -2), 0);
    clock.advance(15h - 1s);
    EXPECT_EQ(store.task_daily_published("a", 9, "甲"), 5);
    clock.advance(2s);
    EXPECT_EQ(store.task_daily_published("a", 9, "甲"), 0);
    EXPECT_EQ(on_disk()["task_daily_counts"]["a::甲"].dump(), R"({"date":"2026-03-11","published":0})");
}

TEST_F(ConfigTest, CountersOfManyAccountsAreReadLikeOneByOne) {
    auto& store = open(R"({"task_daily_counts": {"a::甲": {"date": "2026-03-10", "published": 4},
                                                 "a::乙": {"date": "2026-03-09", "published": 7},
                                                 "a::丁": {"date": "2026-03-10", "published": "x"}}})");
    EXPECT_THAT(store.accounts_daily_published("a", {"甲", " 乙 ", "丙"}), ElementsAre(4, 0, 0));
    EXPECT_EQ(on_disk()["task_daily_counts"]["a::乙"].dump(), R"({"date":"2026-03-10","published":0})");
    EXPECT_EQ(on_disk()["task_daily_counts"]["a::丙"].dump(), R"({"date":"2026-03-10","published":0})");
    EXPECT_THROW(store.accounts_daily_published("a", {"甲", "丁"}), ValueError);
    clock.advance(24h);
    EXPECT_THAT(store.accounts_daily_published("a", {"甲"}), ElementsAre(0));
    EXPECT_TRUE(store.accounts_daily_published("a", {}).empty());
}

TEST_F(ConfigTest, ANewRevisionResetsOneWorkbookAndKeepsItsBatch) {
    auto& store = open();
    store.register_task_batch("任务", {"a"}, "", 1);
    store.set_task_progress("a", {1}, 3);
    store.set_task_error("a", {.row = 4});
    EXPECT_EQ(store.task_error("a")->stage + store.task_error("a")->reason, "任务执行未知异常");
    for (const char* file : {"a", "ab"}) {
        for (const char* account : {"", "甲"}) store.add_task_daily_published(file, 1, account);
    }
    store.reset_task_for_workbook_revision("a", 6, 12);
    EXPECT_EQ(store.task_progress_snapshot("a"), (TaskProgress{{}, 6}));
    EXPECT_EQ(store.task_record_floor("a"), 12);
    EXPECT_FALSE(store.task_error("a"));
    EXPECT_TRUE(store.task_batch("a"));
    EXPECT_EQ(on_disk()["task_daily_counts"].size(), 2u);
    EXPECT_EQ(store.task_daily_published("ab", 0, "甲"), 1);
    store.delete_task_progress("a");
    EXPECT_EQ(store.task_record_floor("a"), 0);

    store.add_task_daily_published("a", 2, "甲");
    store.reset_task_for_workbook_revision("a", 4, 20, TaskStateStore::DailyCounts::Keep);
    EXPECT_EQ(store.task_progress_snapshot("a"), (TaskProgress{{}, 4}));
    EXPECT_EQ(store.task_record_floor("a"), 20);
    EXPECT_EQ(store.task_daily_published("a", 0, "甲"), 2);
}

TEST_F(ConfigTest, BatchMembersShareTheirSettings) {
    auto& store = open(R"({"task_batches": {"old": {"mode": "间隔发布", "switch_count": 4}}})");
    EXPECT_EQ(store.task_batch("old")->settings.switch_count, 4);
    store.register_task_batch(" 春 ", {"a", " ", "b", "c"}, "间隔发布", 0, {}, {" 甲 ", ""});
    const TaskSettings settings{.caption = "新"};
    EXPECT_THAT(store.update_task_batch_settings("b", settings, "别的", 2), ElementsAre("a", "b", "c"));
    store.delete_task_batch_member("a");
    store.update_task_batch_accounts("b", {"乙", "乙"});

    const TaskBatch batch = store.task_batch("c").value();
    EXPECT_EQ(batch.batch_name + batch.mode + batch.accounts.join(""), "春顺序发布甲");
    EXPECT_THAT(batch.members, ElementsAre("b", "c"));
    EXPECT_EQ(batch.position, 2);
    EXPECT_EQ(batch.settings, settings);
    EXPECT_THAT(store.task_batch("b")->accounts, ElementsAre("乙"));

    EXPECT_THAT(store.update_task_batch_settings("单.xlsx", settings, "间隔发布", 0), ElementsAre("单.xlsx"));
    EXPECT_EQ(store.task_batch("单.xlsx")->batch_name, "单");
    EXPECT_TRUE(store.task_batch("单.xlsx")->rotating());
}

}  // namespace
}  // namespace vantelo::test
