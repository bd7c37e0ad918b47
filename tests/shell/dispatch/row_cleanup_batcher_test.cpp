#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#endif
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <atomic>
#include <thread>

#include "base/path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "store/data_root.h"
#include "support/checks.h"
#include "support/linux_programs.h"
#include "support/shell/desk_fixture.h"
#include "support/shell/task_files.h"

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

TEST_F(RowCleanup, WhatComesBeforeTheRecoveredRowsGoIsDoneFirstOncePerWorkbook) {
    stored_request(3);
    stored_request(5);
    QStringList seen;
    desk.cleanups.recover_pending_task_row_cleanups([&](const QString& workbook) {
        seen << workbook;
        EXPECT_EQ(TaskService::read_task(workbook).size(), 12);
        EXPECT_EQ(records.pending_task_row_cleanups().size(), 2);
    });
    EXPECT_EQ(seen, QStringList{task});
    EXPECT_EQ(rows_left(), 10);
    EXPECT_TRUE(records.pending_task_row_cleanups().empty());
}

// The database may have come with an import: a request for a workbook outside the workbook folder empties nothing.
TEST_F(RowCleanup, AStoredRequestForAWorkbookOutsideTheWorkbookFolderIsDropped) {
    const TempDir elsewhere;
    const QString foreign = elsewhere.path("重要.xlsx");
    write_task(store, foreign, video_rows(elsewhere.path(), {"甲", "甲"}));
    const QString climbing = parent_path(task) + "/../../" + file_name(elsewhere.path()) + "/重要.xlsx";
    ASSERT_TRUE(QFileInfo::exists(climbing));
    // As an imported database may hold them: unresolved.
    SQLite::Database connection(data_records_path(folder.path()).toStdString(), SQLite::OPEN_READWRITE);
    for (const QString& path : {climbing, foreign}) {
        SQLite::Statement insert(connection,
                                 "INSERT INTO task_row_cleanup_queue (task_path, row_index, account_name, "
                                 "media_path, created_at) VALUES (?, 0, '甲', ?, '')");
        insert.bind(1, path.toStdString());
        insert.bind(2, TaskService::read_task(foreign)[0].media().toStdString());
        insert.exec();
    }
    stored_request(4);

    desk.cleanups.recover_pending_task_row_cleanups();
    EXPECT_EQ(rows_left(), 11);
    EXPECT_EQ(TaskService::read_task(foreign).size(), 2U);
    EXPECT_TRUE(records.pending_task_row_cleanups().empty());
    EXPECT_THAT(log_text(), AllOf(HasText("已丢弃指向“任务表格目录”以外表格的行清理请求：" + foreign),
                                  HasText("检测到 1 条已确认发布")));
}

#ifndef Q_OS_WIN  // links on Windows are shortcut files here
// A second hand swaps the workbook's folder for a link to a folder that holds a copy of it, back and forth, while the
// clean-ups run: the copy elsewhere is never edited.
TEST_F(RowCleanup, AFolderSwappedForALinkDuringTheCleanUpLeadsNowhere) {
    const TempDir elsewhere;
    const QString tasks = parent_path(task);
    const QString inside = tasks + "/子/任务.xlsx";
    const QStringList accounts = QString("甲,").repeated(200).split(',', Qt::SkipEmptyParts);
    write_task(store, inside, video_rows(tasks, accounts));
    const QByteArray copy = platform::read_file(inside);
    platform::write_file(elsewhere.path("任务.xlsx"), copy);
    ASSERT_TRUE(QFile::link(elsewhere.path(), tasks + "/换"));
    const TaskRows inside_rows = TaskService::read_task(inside);

    std::atomic<bool> done = false;
    std::thread swapper([&, real = QFile::encodeName(tasks + "/子"), swap = QFile::encodeName(tasks + "/换")] {
        while (!done) ::renameat2(AT_FDCWD, real, AT_FDCWD, swap, RENAME_EXCHANGE);
    });
    for (int row = 0; row < accounts.size(); ++row) {
        desk.cleanups.queue_task_row_cleanup({0, inside, row, "甲", inside_rows[row].media()});
        desk.cleanups.flush(inside);
        ASSERT_TRUE(eventually([&] {
            desk.cleanups.drain_task_row_cleanup_results();
            return !desk.cleanups.writing();
        }));
    }
    done = true;
    swapper.join();
    // Whichever way the last swap left them.
    const QString real = QFileInfo(tasks + "/子").isSymLink() ? tasks + "/换" : tasks + "/子";
    EXPECT_EQ(platform::read_file(elsewhere.path("任务.xlsx")), copy);
    EXPECT_LT(TaskService::read_task(real + "/任务.xlsx").size(), inside_rows.size());
}
#endif

// As Excel holds a workbook that it has open: nothing may replace it.
TEST_F(RowCleanup, AWorkbookHeldOpenIsNamedOnceInTheWordsOfTheEditDialog) {
    const auto immutable = [&](bool on) {
        return platform::run_process({.program = "chattr", .arguments = {on ? "+i" : "-i", task}}, 30s).exit_code == 0;
    };
    if (WINDOWS_BUILD || !immutable(true)) GTEST_SKIP() << "this file system cannot hold a file unchangeable";
    auto release = qScopeGuard([&] { immutable(false); });
    for (const int row : {0, 1}) {
        desk.cleanups.queue_task_row_cleanup(stored_request(row));
        desk.cleanups.flush(task);
        EXPECT_EQ(rows_left(), 12);
    }
    EXPECT_EQ(log_text().count("正在 Excel 或 WPS 中打开或尚未完成保存。请先在 Excel 中保存并关闭该任务表格"), 1);
    EXPECT_THAT(log_text(), Not(HasText("没有访问权限")));

    release.dismiss();
    ASSERT_TRUE(immutable(false));
    desk.cleanups.flush(task);
    EXPECT_EQ(rows_left(), 10);
    EXPECT_THAT(log_text(), HasText("一次保存清理 2 行"));
}

TEST_F(RowCleanup, RequestsOfADeletedWorkbookAreWithdrawn) {
    stored_request(0);
    platform::remove_file(task);
    desk.cleanups.finish();
    EXPECT_TRUE(records.pending_task_row_cleanups().empty());
    EXPECT_THAT(log_text(), HasText("已撤销 1 条过期清理请求：任务.xlsx"));
}

// A worker records a post and asks for its row to be emptied before the window saves the progress; a window killed in
// between leaves only the record and the request. The emptied row is never offered again, so the start must count it.
TEST_F(RowCleanup, ThePostsOfAWindowThatDiedBeforeItsSaveCountInTheProgressOfTheNextStart) {
    const auto posted = [&](int row) {
        records.add({.task_path = task, .account_name = "甲", .row_index = row, .status = RECORD_STATUS_SUCCESS});
        stored_request(row);
    };
    // Of an earlier revision of the workbook.
    posted(7);
    store.reset_task_for_workbook_revision("任务.xlsx", 12, records.max_record_id_for_task(task));
    store.set_task_progress("任务.xlsx", {0}, 12);
    records.add({.task_path = task, .account_name = "甲", .row_index = 4, .status = RECORD_STATUS_FAILED});
    posted(3);

    desk.recover_after_start();
    EXPECT_EQ(store.task_progress_snapshot("任务.xlsx").completed, std::set({0, 3}));
    EXPECT_EQ(rows_left(), 10);
    EXPECT_THAT(log_text(), HasText("任务进度已按发布记录补记 1 条已发布成功的内容：任务.xlsx"));

    desk.starter.execute_task_file(task);
    EXPECT_EQ(launch().job.completed, std::set({0, 3}));
}

}  // namespace
}  // namespace vantelo::test
