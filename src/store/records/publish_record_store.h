// "publish_records.db": the result of every publish attempt, the task pool's snapshot of each workbook, and the
// durable queue of rows to empty.
#pragma once

#include <QDate>
#include <optional>
#include <vector>

#include "store/records/database.h"
#include "store/records/publish_journal.h"
#include "store/records/publish_record.h"
#include "store/task_row.h"

namespace vantelo {

struct PublishRecordFilter {
    // Searched in account, task, media path and failure reason; "%" and "_" are wildcards.
    QString keyword;
    QString status;
    int limit = 1000;
};

struct DayResultSummary {
    int success = 0;
    int failed = 0;

    bool operator==(const DayResultSummary&) const = default;
};

// What the start of the program found when it held the database against its journal.
struct JournalCheck {
    // Records that only the journal still had: the database was lost, emptied or replaced.
    int restored = 0;
    // Records that only the database had, such as those of an older version.
    int journaled = 0;
};

// What the start of the program settled of runs that ended without settling their own records.
struct EndedRunsMend {
    // "待确认" records of clicks whose row a later "成功" confirmed.
    int settled_by_success = 0;
    // Records written before a click that was never sent.
    int never_clicked = 0;
};

struct DeletedTaskData {
    int publish_records = 0;
    int task_pool_rows = 0;
    int task_row_cleanups = 0;

    bool operator==(const DeletedTaskData&) const = default;
};

// Any thread may call, and any number of stores and processes may share the file. Each operation is one transaction
// and throws DatabaseError. Workbook paths may be written in any way; they are resolved first.
class PublishRecordStore {
public:
    explicit PublishRecordStore(const QString& db_path, const Clock& clock = system_clock());

    const QString& db_path() const { return database_.path(); }
    const std::optional<QString>& recovery_backup() const { return database_.recovery_backup(); }

    // Returns the new id. The record is in the journal before it is in the database.
    qint64 add(const PublishRecord& record);
    // Gives the record of `record.id` the outcome of `record`: its status, failure, click and media; its time and key
    // stay. False when there is no such record.
    bool settle(const PublishRecord& record);
    // Both return the number deleted; snapshots and clean-up requests stay.
    int delete_records(const std::vector<qint64>& ids);
    int clear();

    // The duplicate guard: the account's newest success with this media. The protected record falls back on its
    // newest click that may have reached the site, and on the journal when the database has none.
    std::optional<PublishRecord> successful_hash_record(const QString& account_name, const QString& digest) const;
    std::optional<PublishRecord> protected_hash_record(const QString& account_name, const QString& digest) const;

    // Newest first.
    std::vector<PublishRecord> list_records(const PublishRecordFilter& filter = {}) const;
    // Of today when no day is given.
    DayResultSummary day_result_summary(QDate day = {}) const;
    // The account's posts of the workbook recorded at or after `since`, each a success or a click that may have reached
    // the site, among the records above `floor`; by the site's day where the record knows it. Records of a later time
    // count too: they are what a clock that was set back leaves. For when the site's day is unknown.
    int posts_since(const QString& task_path, const QString& account_name, const QDateTime& since,
                    qint64 floor = 0) const;
    // The same posts, of one day: those whose record knows the site's day by it, the others by their own stamp, at or
    // after the day's start.
    int posts_on_day(const QString& task_path, const QString& account_name, const QDate& day, qint64 floor = 0) const;
    // The newest record of each account and row, by row.
    std::vector<PublishRecord> latest_for_task(const QString& task_path) const;
    // The failures that nothing has followed; only among `ids` when there are any.
    std::vector<PublishRecord> retryable_failures(const std::vector<qint64>& ids = {}) const;
    qint64 max_record_id_for_task(const QString& task_path) const;

    // Both return the number of rows given. An upsert keeps the snapshot's other rows.
    int replace_task_rows(const QString& task_path, const TaskRows& rows);
    int upsert_task_rows(const QString& task_path, const TaskRows& rows);
    TaskRows task_rows(const QString& task_path) const;
    int task_row_count(const QString& task_path) const;

    // The same request twice gets the same id.
    qint64 queue_task_row_cleanup(const QString& task_path, int row_index, const QString& account_name,
                                  const QString& media_path);
    // Oldest first; of all workbooks when none is named.
    std::vector<TaskRowCleanup> pending_task_row_cleanups(const QString& task_path = {}, int limit = 100'000) const;
    int complete_task_row_cleanups(const std::vector<qint64>& ids);

    DeletedTaskData delete_task_data(const QString& task_path);

    // Gives the database what only the journal has (with a clean-up request for each success, whose row the clean-up
    // finds emptied or not) and the journal what only the database has. For the start of the program.
    JournalCheck check_against_journal();
    EndedRunsMend mend_records_of_ended_runs();

    // Sentences for the operator about a database that was set aside or replaced, kept until they have been shown.
    QStringList replacement_notices() const;
    void acknowledge_replacement_notices() const;

private:
    QString now() const { return format_timestamp(clock_.now()); }

    const Clock& clock_;
    int count_posts(const QString& task_path, const QString& account_name, qint64 floor, const char* site_day_is,
                    const QDateTime& since) const;

    Database database_;
    PublishJournal journal_;
};

}  // namespace vantelo
