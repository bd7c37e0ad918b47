// The journal beside the publish records: what forbids a second post outlives the loss of the database.
#include <QFile>

#include "base/text.h"
#include "platform/files.h"
#include "store/records/publish_record_store.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using testing::IsEmpty;

struct Loss {
    const char* name;
    std::function<void(const TempDir& folder)> lose;
    // The store sets a damaged file aside.
    bool set_aside = false;
};

void cut_in_half(const TempDir& folder) {
    const QByteArray content = folder.read("records.db");
    platform::remove_file(folder.path("records.db-wal"));
    platform::remove_file(folder.path("records.db-shm"));
    folder.write("records.db", content.left(content.size() / 2));
}

const Loss LOSSES[] = {
    {"Emptied", [](const TempDir& folder) { folder.write("records.db", ""); }},
    {"Deleted", [](const TempDir& folder) { platform::remove_file(folder.path("records.db")); }},
    {"CutInHalf", cut_in_half, true},
    {"Garbage", [](const TempDir& folder) { folder.write("records.db", QByteArray(8192, 'x')); }, true},
};

class LostRecords : public testing::TestWithParam<Loss> {
protected:
    PublishRecord record(int row, const QString& status, const QString& digest, const QString& click = {}) const {
        return {.task_name = "任务",
                .task_path = task,
                .account_name = "甲",
                .row_index = row,
                .media_path = folder.path(fmt("{}.mp4", row)),
                .media_sha256 = digest,
                .publish_type = PUBLISH_TYPE_VIDEO,
                .status = status,
                .click = click};
    }
    // Connections close with each operation, so the files can be changed under the store.
    void fill(PublishRecordStore& records) const {
        records.add(record(0, RECORD_STATUS_SUCCESS, "aa"));
        const qint64 sent = records.add(record(1, RECORD_STATUS_UNCONFIRMED, "bb", CLICK_BEFORE));
        PublishRecord settled = record(1, RECORD_STATUS_UNCONFIRMED, "bb", CLICK_SENT);
        settled.id = sent;
        records.settle(settled);
        records.add(record(2, RECORD_STATUS_UNCONFIRMED, "cc", CLICK_BEFORE));
        records.add(record(3, RECORD_STATUS_FAILED, "dd"));
        const qint64 withdrawn = records.add(record(4, RECORD_STATUS_UNCONFIRMED, "ee", CLICK_SENT));
        records.delete_records({withdrawn});
        // Many pages of records, so that a cut file loses some of them.
        for (int row = 10; row < 110; ++row) records.add(record(row, RECORD_STATUS_SKIPPED, "ff"));
    }

    TempDir folder;
    TestClock clock;
    QString task = folder.path("任务.xlsx");
};

TEST_P(LostRecords, KeepTheGuardAndComeBackFromTheJournalWithTheOperatorTold) {
    {
        PublishRecordStore records(folder.path("records.db"), clock);
        fill(records);
    }
    GetParam().lose(folder);
    PublishRecordStore records(folder.path("records.db"), clock);
    EXPECT_EQ(records.recovery_backup().has_value(), GetParam().set_aside);

    // Before anything is mended, the guard still holds what may be on the account, and only that.
    EXPECT_EQ(records.protected_hash_record("甲", "AA").value().status, RECORD_STATUS_SUCCESS);
    EXPECT_EQ(records.protected_hash_record("甲", "bb").value().row_index, 1);
    EXPECT_FALSE(records.protected_hash_record("甲", "cc"));
    EXPECT_FALSE(records.protected_hash_record("甲", "ee"));
    EXPECT_FALSE(records.protected_hash_record("乙", "aa"));

    const JournalCheck check = records.check_against_journal();
    EXPECT_GT(check.restored, 0);
    EXPECT_EQ(check.journaled, 0);
    std::map<int, QString> restored;
    for (const PublishRecord& found : records.list_records({.limit = 10'000})) restored[found.row_index] = found.status;
    EXPECT_EQ(restored.size(), 104u);
    EXPECT_EQ(restored[0], RECORD_STATUS_SUCCESS);
    EXPECT_EQ(restored[1], RECORD_STATUS_UNCONFIRMED);
    EXPECT_FALSE(restored.contains(4));
    EXPECT_EQ(records.protected_hash_record("甲", "bb").value().click, CLICK_SENT);
    // Under their own ids, which the records page and the retries know them by.
    EXPECT_EQ(records.successful_hash_record("甲", "aa").value().id, 1);
    EXPECT_EQ(records.protected_hash_record("甲", "bb").value().id, 2);
    EXPECT_GT(records.add(record(500, RECORD_STATUS_FAILED, "gg")), 105);
    // The published row is emptied again, should it still hold its video.
    const auto cleanups = records.pending_task_row_cleanups();
    ASSERT_EQ(cleanups.size(), 1u);
    EXPECT_EQ(cleanups[0].row_index, 0);

    EXPECT_EQ(records.check_against_journal().restored, 0);
    const QStringList notices = records.replacement_notices();
    EXPECT_THAT(notices.join(""), HasText("已按发布日志 records.journal 恢复"));
    EXPECT_EQ(notices.join("").contains("已移到"), GetParam().set_aside);
    records.acknowledge_replacement_notices();
    EXPECT_THAT(records.replacement_notices(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Journal, LostRecords, testing::ValuesIn(LOSSES),
                         [](const auto& info) { return info.param.name; });

TEST(PublishJournal, TeachesItselfTheRecordsOfAnOlderVersionAndForgetsWhatTheOperatorDeletes) {
    const TempDir folder;
    {
        PublishRecordStore records(folder.path("records.db"));
        records.add({.account_name = "甲", .media_sha256 = "aa", .status = RECORD_STATUS_SUCCESS});
        records.add({.account_name = "甲", .media_sha256 = "bb", .status = RECORD_STATUS_SUCCESS});
    }
    // An older version wrote neither keys nor a journal.
    SQLite::Database(folder.path("records.db").toStdString(), SQLite::OPEN_READWRITE)
        .exec("UPDATE publish_records SET record_key = ''");
    platform::remove_file(folder.path("records.journal"));
    PublishRecordStore records(folder.path("records.db"));
    EXPECT_EQ(records.check_against_journal().journaled, 2);
    EXPECT_EQ(records.check_against_journal().journaled, 0);

    records.delete_records({records.protected_hash_record("甲", "aa")->id});
    records.clear();
    platform::remove_file(folder.path("records.db"));
    const PublishRecordStore fresh(folder.path("records.db"));
    EXPECT_FALSE(fresh.protected_hash_record("甲", "aa"));
    EXPECT_FALSE(fresh.protected_hash_record("甲", "bb"));
}

TEST(PublishJournal, ALineThatACrashCutShortCostsNoOtherEntry) {
    const TempDir folder;
    const PublishJournal journal(folder.path("records.journal"));
    journal.keep({.account_name = "甲", .media_sha256 = "aa", .status = RECORD_STATUS_SUCCESS, .record_key = "1"});
    platform::append_to_file(journal.path(), R"({"key":"2","account_name":"甲","media_sha256":"bb","sta)");
    journal.keep({.account_name = "甲", .media_sha256 = "cc", .status = RECORD_STATUS_SUCCESS, .record_key = "3"});
    const JournalFacts facts = journal.facts();
    ASSERT_EQ(facts.standing.size(), 2u);
    EXPECT_EQ(facts.standing[1].media_sha256, "cc");
    EXPECT_TRUE(journal.protected_record("甲", "CC"));
}

TEST(PublishJournal, TheStartSettlesTheRecordsThatEndedRunsLeft) {
    const TempDir folder;
    PublishRecordStore records(folder.path("records.db"));
    const auto add = [&](int row, const QString& status, const QString& reason = {}, const QString& click = {}) {
        return records.add({.task_path = "/任务.xlsx",
                            .account_name = "甲",
                            .row_index = row,
                            .status = status,
                            .failure_stage = reason.isEmpty() ? QString() : CLICK_RECORD_STAGE,
                            .failure_reason = reason,
                            .click = click});
    };
    // An older version left the record of the click beside the success of the same row.
    add(0, RECORD_STATUS_UNCONFIRMED, CLICK_RECORD_REASON_SENT);
    add(0, RECORD_STATUS_SUCCESS);
    add(1, RECORD_STATUS_UNCONFIRMED, CLICK_RECORD_REASON_SENT);
    add(1, RECORD_STATUS_FAILED);
    const qint64 never_sent = add(2, RECORD_STATUS_UNCONFIRMED, CLICK_RECORD_REASON_BEFORE, CLICK_BEFORE);
    add(3, RECORD_STATUS_UNCONFIRMED, CLICK_RECORD_REASON_SENT, CLICK_SENT);

    const EndedRunsMend mend = records.mend_records_of_ended_runs();
    EXPECT_EQ(mend.settled_by_success, 1);
    EXPECT_EQ(mend.never_clicked, 1);
    QStringList left;
    for (const PublishRecord& record : records.list_records())
        left.prepend(fmt("{}:{}", record.row_index, record.status));
    EXPECT_THAT(left, ElementsAre("0:成功", "1:待确认", "1:失败", "2:失败", "3:待确认"));
    EXPECT_EQ(records.retryable_failures({never_sent}).size(), 1u);
    EXPECT_EQ(records.mend_records_of_ended_runs().settled_by_success, 0);
}

}  // namespace
}  // namespace vantelo::test
