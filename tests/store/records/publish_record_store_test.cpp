#include "store/records/publish_record_store.h"

#include "support/checks.h"
#include "support/clocks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using testing::IsEmpty;

class PublishRecords : public testing::Test {
protected:
    qint64 add(const QString& account, int row, const QString& status) {
        return records.add(
            {.task_path = task, .account_name = account, .row_index = row, .media_sha256 = "AB", .status = status});
    }
    static std::vector<qint64> ids(const auto& rows) {
        std::vector<qint64> found;
        for (const auto& row : rows) found.push_back(row.id);
        return found;
    }

    TempDir folder;
    TestClock clock;
    PublishRecordStore records{folder.path("records.db"), clock};
    QString task = folder.path("任务.xlsx");
    QString same_task = folder.path("x/../任务.xlsx");
};

TEST_F(PublishRecords, TheDuplicateGuardPrefersASuccessOfTheSameAccount) {
    const qint64 success = add("甲", 0, "成功");
    add("甲", 1, "待确认");
    const qint64 unconfirmed = add("乙", 2, "待确认");
    add("丙", 3, "失败");
    EXPECT_EQ(records.protected_hash_record("甲", " aB ").value().id, success);
    EXPECT_EQ(records.protected_hash_record("乙", "ab").value().id, unconfirmed);
    EXPECT_FALSE(records.successful_hash_record("乙", "ab"));
    EXPECT_FALSE(records.protected_hash_record("丙", "ab"));
    records.add({.account_name = "丁", .status = "成功"});
    EXPECT_FALSE(records.protected_hash_record("丁", " "));
}

TEST_F(PublishRecords, OnlyTheNewestAttemptOfARowCounts) {
    add("甲", 1, "失败");
    const qint64 recovered = add("甲", 1, "成功");
    const qint64 other_account = add("乙", 1, "失败");
    const qint64 superseded = add("甲", 0, "失败");
    const qint64 newest = add("甲", 0, "失败");
    EXPECT_THAT(ids(records.latest_for_task(same_task)), ElementsAre(newest, recovered, other_account));
    EXPECT_THAT(ids(records.retryable_failures()), ElementsAre(other_account, newest));
    EXPECT_THAT(ids(records.retryable_failures({superseded, newest})), ElementsAre(newest));
    EXPECT_EQ(records.max_record_id_for_task(same_task), newest);
    EXPECT_EQ(records.delete_records({newest, 999}), 1);
    EXPECT_EQ(records.clear(), 4);
    EXPECT_GT(add("甲", 0, "成功"), newest);
}

TEST_F(PublishRecords, FiltersAndDaySummaries) {
    const qint64 first = add("Amy", 0, "成功");
    clock.advance(15h);
    const qint64 second = add("O'Neil", 0, "失败");
    const qint64 third = add("amy", 0, "跳过");
    EXPECT_THAT(ids(records.list_records({" A_Y ", "全部状态"})), ElementsAre(third, first));
    EXPECT_THAT(ids(records.list_records({"amy", "成功"})), ElementsAre(first));
    EXPECT_THAT(ids(records.list_records({"'"})), ElementsAre(second));
    EXPECT_THAT(ids(records.list_records({.limit = 0})), ElementsAre(third));
    EXPECT_EQ(records.day_result_summary(), (DayResultSummary{0, 1}));
    EXPECT_EQ(records.day_result_summary(QDate(2026, 3, 10)), (DayResultSummary{1, 0}));
}

TEST_F(PublishRecords, AnUpsertKeepsTheSnapshotOfEmptiedRows) {
    TaskRow published{.index = 0};
    TaskRow pending{.index = 5};
    published.set(TaskColumn::Media, "已发.mp4");
    records.replace_task_rows(task, {pending, published});
    pending.set(TaskColumn::Caption, "新文案");
    records.upsert_task_rows(same_task, {pending});
    EXPECT_THAT(records.task_rows(task), ElementsAre(published, pending));

    Database(records.db_path(), [](SqlSession& sql) { sql.run_script("UPDATE task_pool_rows SET row_json = '{x'"); });
    EXPECT_EQ(records.task_rows(task).at(1), TaskRow{.index = 5});
    records.replace_task_rows(task, {});
    EXPECT_EQ(records.task_row_count(task), 0);
}

TEST_F(PublishRecords, CleanupRequestsAreQueuedOnceAndGoWithTheirTask) {
    const qint64 request = records.queue_task_row_cleanup(task, -3, " 甲 ", "a.mp4");
    const qint64 foreign = records.queue_task_row_cleanup(folder.path("别的.xlsx"), 0, "甲", "a.mp4");
    EXPECT_EQ(records.queue_task_row_cleanup(same_task, 0, "甲", " a.mp4"), request);
    EXPECT_THAT(ids(records.pending_task_row_cleanups()), ElementsAre(request, foreign));
    EXPECT_THAT(ids(records.pending_task_row_cleanups(same_task)), ElementsAre(request));

    add("甲", 0, "成功");
    records.replace_task_rows(task, {{.index = 0}, {.index = 1}});
    EXPECT_EQ(records.delete_task_data(same_task), (DeletedTaskData{1, 2, 1}));
    EXPECT_EQ(records.complete_task_row_cleanups({foreign, foreign, 0}), 1);
    EXPECT_THAT(records.pending_task_row_cleanups(), IsEmpty());
}

}  // namespace
}  // namespace vantelo::test
