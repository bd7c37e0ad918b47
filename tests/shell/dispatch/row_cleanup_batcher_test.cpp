#include "platform/files.h"
#include "support/checks.h"
#include "support/shell/desk_fixture.h"

namespace vantelo::test {
namespace {

struct RowCleanup : testing::Test, DeskFixture {
    const QString task = add_task("任务", QString("甲,").repeated(12).split(',', Qt::SkipEmptyParts));
    const TaskRows rows = TaskService::read_task(task);

    TaskRowCleanup stored_request(int row) {
        return {records.queue_task_row_cleanup(task, row, "甲", rows[row].media()), task, row, "甲", rows[row].media()};
    }
    size_t rows_left() {
        EXPECT_TRUE(eventually([&] {
            desk.cleanups.drain_task_row_cleanup_results();
            return !desk.cleanups.writing();
        }));
        return TaskService::read_task(task).size();
    }
};

TEST_F(RowCleanup, WritesAtTenRequestsOrAfterThreeMinutes) {
    for (const int row : {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}) desk.cleanups.queue_task_row_cleanup(stored_request(row));
    EXPECT_EQ(rows_left(), 12);
    desk.cleanups.queue_task_row_cleanup(stored_request(9));
    desk.cleanups.queue_task_row_cleanup(stored_request(10));
    EXPECT_EQ(rows_left(), 2);

    clock.advance(179s);
    desk.cleanups.flush_stale_task_row_cleanups();
    EXPECT_EQ(rows_left(), 2);
    clock.advance(1s);
    desk.cleanups.flush_stale_task_row_cleanups();
    EXPECT_EQ(rows_left(), 1);
    EXPECT_TRUE(records.pending_task_row_cleanups().empty());
}

TEST_F(RowCleanup, AFlushForcedDuringAWriteFollowsIt) {
    for (const int row : {0, 1}) {
        desk.cleanups.queue_task_row_cleanup(stored_request(row));
        desk.cleanups.flush(task);
    }
    EXPECT_EQ(rows_left(), 10);
}

TEST_F(RowCleanup, ARequestIsAcknowledgedOnlyAfterTheSave) {
    stored_request(3);
    const QByteArray workbook = platform::read_file(task);
    platform::write_file(task, "half saved");
    desk.cleanups.recover_pending_task_row_cleanups();
    ASSERT_TRUE(BackgroundJob::wait_for_all(60s));
    platform::write_file(task, workbook);
    EXPECT_EQ(rows_left(), 12);
    EXPECT_THAT(log_text(), AllOf(HasText("检测到 1 条已确认发布"), HasText("已保留队列，稍后自动重试")));
    EXPECT_EQ(records.pending_task_row_cleanups().size(), 1);

    desk.cleanups.flush_all();
    EXPECT_EQ(rows_left(), 11);
    EXPECT_TRUE(records.pending_task_row_cleanups().empty());
}

TEST_F(RowCleanup, RequestsOfADeletedWorkbookAreWithdrawn) {
    stored_request(0);
    platform::remove_file(task);
    desk.cleanups.finish();
    EXPECT_TRUE(records.pending_task_row_cleanups().empty());
    EXPECT_THAT(log_text(), HasText("已撤销 1 条过期清理请求：任务.xlsx"));
}

}  // namespace
}  // namespace vantelo::test
