#include <sqlite3.h>

#include "platform/process.h"
#include "store/records/publish_record_store.h"
#include "store/records/publish_schema.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

void insert_from_processes(const TempDir& folder, int processes, int records_each) {
    std::vector<platform::Process> children;
    for (int child = 0; child < processes; ++child) {
        children.push_back(platform::Process::start(
            {.program = test_program("store_child"),
             .arguments = {"insert", folder.path("r.db"), folder.path("go"), QString::number(records_each)},
             .output = platform::Output::CaptureMerged}));
    }
    for (const auto& child : children) child.read(60s);
    folder.write("go", "");
    for (const auto& child : children) {
        ASSERT_TRUE(child.wait(120s));
        EXPECT_EQ(child.exit_code(), 0) << child.read(1s).out.toStdString();
    }
}

TEST(Database, ManyProcessesShareAFreshFile) {
    const TempDir folder;
    insert_from_processes(folder, 24, 5);
    EXPECT_EQ(PublishRecordStore(folder.path("r.db")).list_records().size(), 120u);
    EXPECT_EQ(folder.list().filter("invalid"), QStringList());
}

TEST(Database, ManyProcessesQuarantineADamagedFileOnce) {
    const TempDir folder;
    folder.write("r.db", QByteArray(5000, 'x'));
    insert_from_processes(folder, 8, 2);
    EXPECT_EQ(PublishRecordStore(folder.path("r.db")).list_records().size(), 16u);
    const QStringList moved = folder.list().filter("invalid");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(folder.read(moved[0]), QByteArray(5000, 'x'));
}

TEST(Database, ALockedFileGivesAnErrorAndStays) {
    const TempDir folder;
    PublishRecordStore records(folder.path("r.db"));
    records.add({});
    {
        SQLite::Database holder(records.db_path().toStdString(), SQLite::OPEN_READWRITE);
        holder.exec("BEGIN EXCLUSIVE");
        EXPECT_THAT([&] { Database(records.db_path(), prepare_publish_schema, system_clock(), 100ms); },
                    testing::Throws<DatabaseError>(testing::Field(&DatabaseError::result_code, SQLITE_BUSY)));
    }
    EXPECT_EQ(folder.list().filter("invalid"), QStringList());
    EXPECT_EQ(records.list_records().size(), 1u);
}

TEST(Database, AFailedWriteIsRolledBack) {
    const TempDir folder;
    const Database database(folder.path("new/t.db"),
                            [](SqlSession& sql) { sql.run_script("CREATE TABLE t (a UNIQUE)"); });
    EXPECT_THROW(database.write([](SqlSession& sql) {
        for (const int value : {1, 2, 1}) sql.execute("INSERT INTO t VALUES (?)", value);
    }),
                 DatabaseError);
    EXPECT_EQ(database.read([](SqlSession& sql) { return sql.select_integer("SELECT COUNT(*) FROM t"); }), 0);
}

TEST(Database, QuarantinesWithinOneSecondGetTheirOwnNames) {
    const TempDir folder;
    const TestClock clock;
    EXPECT_FALSE(quarantine_invalid_database(folder.path("r.db"), clock));
    folder.write("r.db-wal", "side");
    for (int round = 0; round < 2; ++round) quarantine_invalid_database(folder.write("r.db", "x"), clock);
    EXPECT_THAT(folder.list(), testing::UnorderedElementsAre("r.db.invalid-20260310_090000.bak",
                                                             "r.db.invalid-20260310_090000.bak-wal",
                                                             "r.db.invalid-20260310_090000-2.bak"));
}

TEST(Database, AnOlderSchemaIsUpgradedWithItsRecords) {
    const TempDir folder;
    const Database older(folder.path("r.db"), [](SqlSession& sql) {
        sql.run_script(R"(CREATE TABLE publish_records (id INTEGER PRIMARY KEY AUTOINCREMENT, task_name, task_path,
            account_name, row_index, media_path, publish_type, status, failure_stage, failure_reason, failure_advice,
            created_at); INSERT INTO publish_records (task_name) VALUES ('旧'))");
    });
    PublishRecordStore records(older.path());
    records.add({.media_sha256 = "ab", .status = RECORD_STATUS_SUCCESS});
    EXPECT_TRUE(records.successful_hash_record("", "ab"));
    EXPECT_EQ(records.list_records().at(1).task_name, "旧");
}

}  // namespace
}  // namespace vantelo::test
