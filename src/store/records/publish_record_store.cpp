#include "store/records/publish_record_store.h"

#include <QFileInfo>

#include "base/path.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/files.h"
#include "store/records/publish_schema.h"

namespace vantelo {
namespace {

using platform::resolve_path;

constexpr int MAX_LISTED_RECORDS = 10'000;
constexpr int MAX_LISTED_CLEANUPS = 1'000'000;

PublishRecord record_of(const SqlRow& row) {
    return {.id = row.integer("id"),
            .task_name = row.text("task_name"),
            .task_path = row.text("task_path"),
            .account_name = row.text("account_name"),
            .row_index = static_cast<int>(row.integer("row_index")),
            .media_path = row.text("media_path"),
            .media_sha256 = row.text("media_sha256"),
            .publish_type = row.text("publish_type"),
            .status = row.text("status"),
            .failure_stage = row.text("failure_stage"),
            .failure_reason = row.text("failure_reason"),
            .failure_advice = row.text("failure_advice"),
            .created_at = row.text("created_at"),
            .click = row.text("click"),
            .record_key = row.text("record_key"),
            .site_day = row.text("site_day")};
}

TaskRowCleanup cleanup_of(const SqlRow& row) {
    return {.id = row.integer("id"),
            .task_path = row.text("task_path"),
            .row_index = static_cast<int>(row.integer("row_index")),
            .account_name = row.text("account_name"),
            .media_path = row.text("media_path"),
            .created_at = row.text("created_at")};
}

TaskRow snapshot_row_of(const SqlRow& stored) {
    TaskRow row = TaskRow::from_json(try_parse_json(stored.text("row_json").toUtf8()).value_or(Json()));
    row.index = static_cast<int>(stored.integer("row_index"));
    return row;
}

// For "IN (SELECT value FROM json_each(?))", which takes any number of ids as one value.
QString id_list(const std::vector<qint64>& ids) {
    return to_text(ids);
}

int delete_by_ids(const Database& database, const char* table, const std::vector<qint64>& ids) {
    if (ids.empty()) return 0;
    return database.write([&](SqlSession& sql) {
        return sql.execute(fmt("DELETE FROM {} WHERE id IN (SELECT value FROM json_each(?))", table), id_list(ids));
    });
}

int delete_of_task(SqlSession& sql, const char* table, const QString& task_path) {
    return sql.execute(fmt("DELETE FROM {} WHERE task_path = ?", table), resolve_path(task_path));
}

// The newest record of the first of `statuses` that has one.
std::optional<PublishRecord> find_by_digest(const Database& database, const QString& account_name,
                                            const QString& digest, const QStringList& statuses) {
    const QString wanted = trim(digest).toLower();
    if (wanted.isEmpty()) return std::nullopt;
    return database.read([&](SqlSession& sql) -> std::optional<PublishRecord> {
        for (const QString& status : statuses) {
            const auto found = sql.select(record_of,
                                          "SELECT * FROM publish_records WHERE account_name = ? AND media_sha256 = ?"
                                          " AND status = ? AND NOT (status = ? AND click = ?) ORDER BY id DESC LIMIT 1",
                                          account_name, wanted, status, RECORD_STATUS_UNCONFIRMED, CLICK_BEFORE);
            if (!found.empty()) return found.front();
        }
        return std::nullopt;
    });
}

int write_snapshot_rows(SqlSession& sql, const QString& task_path, const TaskRows& rows, const QString& now) {
    const QString path = resolve_path(task_path);
    for (const TaskRow& row : rows) {
        sql.execute(
            "INSERT INTO task_pool_rows (task_path, row_index, row_json, created_at, updated_at)"
            " VALUES (?1, ?2, ?3, ?4, ?4)"
            " ON CONFLICT (task_path, row_index) DO UPDATE SET row_json = ?3, updated_at = ?4",
            path, std::max(row.index, 0), to_text(row.to_json()), now);
    }
    return static_cast<int>(rows.size());
}

// Under the record's own id when it has one that is free, as a record that comes back from the journal does.
qint64 insert_record(SqlSession& sql, const PublishRecord& record) {
    sql.execute(
        "INSERT INTO publish_records (task_name, task_path, account_name, row_index, media_path, media_sha256,"
        " publish_type, status, failure_stage, failure_reason, failure_advice, created_at, click, record_key, site_day)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        record.task_name, record.task_path, record.account_name, record.row_index, record.media_path,
        record.media_sha256.toLower(), record.publish_type, record.status, record.failure_stage, record.failure_reason,
        record.failure_advice, record.created_at, record.click, record.record_key, record.site_day);
    const qint64 id = sql.last_insert_id();
    if (record.id <= 0 || record.id == id ||
        sql.select_integer("SELECT COUNT(*) FROM publish_records WHERE id = ?", record.id) > 0)
        return id;
    sql.execute("UPDATE publish_records SET id = ? WHERE id = ?", record.id, id);
    return record.id;
}

std::vector<PublishRecord> records_by_ids(SqlSession& sql, const std::vector<qint64>& ids) {
    return sql.select(record_of, "SELECT * FROM publish_records WHERE id IN (SELECT value FROM json_each(?))",
                      id_list(ids));
}

QStringList keys_of(const std::vector<PublishRecord>& records) {
    QStringList keys;
    for (const PublishRecord& record : records) keys.append(record.record_key);
    return keys;
}

QString notice_path_for(const QString& db_path) {
    const QString name = file_name(db_path);
    return join_path(parent_path(db_path), (name.endsWith(".db") ? name.chopped(3) : name) + ".notice");
}

void add_notice(const QString& db_path, const QString& sentence) {
    try {
        platform::append_to_file_durably(notice_path_for(db_path), sentence.toUtf8() + '\n');
    } catch (const IoError&) {
        // The sentence is also in the return of whoever asked; a disk that refuses it refuses the records too.
    }
}

}  // namespace

PublishRecordStore::PublishRecordStore(const QString& db_path, const Clock& clock)
    : clock_(clock), database_(db_path, prepare_publish_schema, clock), journal_(journal_path_for(db_path)) {
    if (const auto& backup = database_.recovery_backup()) {
        add_notice(db_path, fmt("{} 发布记录库无法读取，已移到 {} 并新建了空的记录库。", now(), file_name(*backup)));
    }
}

qint64 PublishRecordStore::add(const PublishRecord& record) {
    PublishRecord kept = record;
    kept.media_sha256 = record.media_sha256.toLower();
    kept.created_at = first_non_empty({record.created_at, now()});
    kept.record_key = first_non_empty({record.record_key, random_hex_id()});
    kept.id = 0;
    return database_.write([&](SqlSession& sql) {
        // Both or neither: a journal that refuses the record rolls the insert back.
        kept.id = insert_record(sql, kept);
        journal_.keep(kept);
        return kept.id;
    });
}

bool PublishRecordStore::settle(const PublishRecord& record) {
    return database_.write([&](SqlSession& sql) {
        const auto found = records_by_ids(sql, {record.id});
        if (found.empty()) return false;
        PublishRecord settled = found.front();
        settled.media_path = record.media_path;
        settled.media_sha256 = record.media_sha256.toLower();
        settled.publish_type = record.publish_type;
        settled.status = record.status;
        settled.failure_stage = record.failure_stage;
        settled.failure_reason = record.failure_reason;
        settled.failure_advice = record.failure_advice;
        settled.click = record.click;
        // Like its time, the record keeps the day of its click.
        if (settled.site_day.isEmpty()) settled.site_day = record.site_day;
        if (settled.record_key.isEmpty()) settled.record_key = random_hex_id();
        journal_.keep(settled);
        sql.execute(
            "UPDATE publish_records SET media_path = ?, media_sha256 = ?, publish_type = ?, status = ?,"
            " failure_stage = ?, failure_reason = ?, failure_advice = ?, click = ?, record_key = ?, site_day = ?"
            " WHERE id = ?",
            settled.media_path, settled.media_sha256, settled.publish_type, settled.status, settled.failure_stage,
            settled.failure_reason, settled.failure_advice, settled.click, settled.record_key, settled.site_day,
            settled.id);
        return true;
    });
}

int PublishRecordStore::delete_records(const std::vector<qint64>& ids) {
    if (ids.empty()) return 0;
    return database_.write([&](SqlSession& sql) {
        journal_.forget(keys_of(records_by_ids(sql, ids)));
        return sql.execute("DELETE FROM publish_records WHERE id IN (SELECT value FROM json_each(?))", id_list(ids));
    });
}

int PublishRecordStore::clear() {
    return database_.write([this](SqlSession& sql) {
        journal_.forget_all();
        return sql.execute("DELETE FROM publish_records");
    });
}

std::optional<PublishRecord> PublishRecordStore::successful_hash_record(const QString& account_name,
                                                                        const QString& digest) const {
    return find_by_digest(database_, account_name, digest, {RECORD_STATUS_SUCCESS});
}

std::optional<PublishRecord> PublishRecordStore::protected_hash_record(const QString& account_name,
                                                                       const QString& digest) const {
    auto found = find_by_digest(database_, account_name, digest, {RECORD_STATUS_SUCCESS, RECORD_STATUS_UNCONFIRMED});
    // A database that was lost, emptied or replaced since the post still has it in the journal.
    return found ? found : journal_.protected_record(account_name, digest);
}

std::vector<PublishRecord> PublishRecordStore::list_records(const PublishRecordFilter& filter) const {
    const QString status = trim(filter.status) == RECORD_STATUS_ANY ? QString() : trim(filter.status);
    return database_.read([&](SqlSession& sql) {
        return sql.select(record_of,
                          "SELECT * FROM publish_records WHERE (?1 = '' OR status = ?1)"
                          " AND (account_name LIKE ?2 OR task_name LIKE ?2 OR media_path LIKE ?2"
                          " OR failure_reason LIKE ?2) ORDER BY id DESC LIMIT ?3",
                          status, fmt("%{}%", trim(filter.keyword)), std::clamp(filter.limit, 1, MAX_LISTED_RECORDS));
    });
}

DayResultSummary PublishRecordStore::day_result_summary(QDate day) const {
    if (!day.isValid()) day = clock_.today();
    return database_.read([&](SqlSession& sql) {
        // A range, unlike a LIKE, can use the status index.
        const auto count = [&](const QString& status) {
            return static_cast<int>(sql.select_integer(
                "SELECT COUNT(*) FROM publish_records WHERE status = ? AND created_at >= ? AND created_at < ?", status,
                day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)));
        };
        return DayResultSummary{count(RECORD_STATUS_SUCCESS), count(RECORD_STATUS_FAILED)};
    });
}

int PublishRecordStore::posts_since(const QString& task_path, const QString& account_name, const QDateTime& since,
                                    qint64 floor) const {
    return count_posts(task_path, account_name, floor, ">=", since);
}

int PublishRecordStore::posts_on_day(const QString& task_path, const QString& account_name, const QDate& day,
                                     qint64 floor) const {
    return count_posts(task_path, account_name, floor, "=", day.startOfDay());
}

// A success, or a click that may have reached the site; by the site's day where the record has it, else by its stamp.
int PublishRecordStore::count_posts(const QString& task_path, const QString& account_name, qint64 floor,
                                    const char* site_day_is, const QDateTime& since) const {
    return static_cast<int>(database_.read([&](SqlSession& sql) {
        return sql.select_integer(
            fmt("SELECT COUNT(*) FROM publish_records WHERE task_path = ? AND account_name = ? AND id > ?"
                " AND (site_day {} ? OR (site_day = '' AND created_at >= ?)) AND (status = ? OR (status = ? AND click"
                " != ?))",
                site_day_is),
            resolve_path(task_path), account_name, floor, since.date().toString(Qt::ISODate), format_timestamp(since),
            RECORD_STATUS_SUCCESS, RECORD_STATUS_UNCONFIRMED, CLICK_BEFORE);
    }));
}

std::vector<PublishRecord> PublishRecordStore::latest_for_task(const QString& task_path) const {
    return database_.read([&](SqlSession& sql) {
        return sql.select(record_of,
                          "SELECT * FROM publish_records WHERE id IN (SELECT MAX(id) FROM publish_records"
                          " WHERE task_path = ? GROUP BY account_name, row_index) ORDER BY row_index, id",
                          resolve_path(task_path));
    });
}

std::vector<PublishRecord> PublishRecordStore::retryable_failures(const std::vector<qint64>& ids) const {
    // Given ids, the look-up starts from them, by their keys, rather than from every failure on record: the status is
    // then only checked, not searched by its index.
    const QString chosen =
        ids.empty() ? "status = ?1 AND ?2 = '[]'" : "+status = ?1 AND id IN (SELECT value FROM json_each(?2))";
    return database_.read([&](SqlSession& sql) {
        return sql.select(record_of,
                          "SELECT * FROM publish_records AS failure WHERE " + chosen +
                              " AND id = (SELECT MAX(id) FROM publish_records WHERE task_path = failure.task_path"
                              " AND account_name = failure.account_name AND row_index = failure.row_index) ORDER BY id",
                          RECORD_STATUS_FAILED, id_list(ids));
    });
}

qint64 PublishRecordStore::max_record_id_for_task(const QString& task_path) const {
    return database_.read([&](SqlSession& sql) {
        return sql.select_integer("SELECT MAX(id) FROM publish_records WHERE task_path = ?", resolve_path(task_path));
    });
}

int PublishRecordStore::replace_task_rows(const QString& task_path, const TaskRows& rows) {
    return database_.write([&](SqlSession& sql) {
        delete_of_task(sql, "task_pool_rows", task_path);
        return write_snapshot_rows(sql, task_path, rows, now());
    });
}

int PublishRecordStore::upsert_task_rows(const QString& task_path, const TaskRows& rows) {
    if (rows.empty()) return 0;
    return database_.write([&](SqlSession& sql) { return write_snapshot_rows(sql, task_path, rows, now()); });
}

TaskRows PublishRecordStore::task_rows(const QString& task_path) const {
    return database_.read([&](SqlSession& sql) {
        return sql.select(snapshot_row_of, "SELECT * FROM task_pool_rows WHERE task_path = ? ORDER BY row_index",
                          resolve_path(task_path));
    });
}

int PublishRecordStore::task_row_count(const QString& task_path) const {
    return static_cast<int>(database_.read([&](SqlSession& sql) {
        return sql.select_integer("SELECT COUNT(*) FROM task_pool_rows WHERE task_path = ?", resolve_path(task_path));
    }));
}

qint64 PublishRecordStore::queue_task_row_cleanup(const QString& task_path, int row_index, const QString& account_name,
                                                  const QString& media_path) {
    const TaskRowCleanup request{
        0, resolve_path(task_path), std::max(row_index, 0), trim(account_name), trim(media_path), now()};
    return database_.write([&](SqlSession& sql) {
        sql.execute(
            "INSERT OR IGNORE INTO task_row_cleanup_queue (task_path, row_index, account_name, media_path, created_at)"
            " VALUES (?, ?, ?, ?, ?)",
            request.task_path, request.row_index, request.account_name, request.media_path, request.created_at);
        const qint64 id = sql.select_integer(
            "SELECT id FROM task_row_cleanup_queue"
            " WHERE task_path = ? AND row_index = ? AND account_name = ? AND media_path = ?",
            request.task_path, request.row_index, request.account_name, request.media_path);
        if (id == 0) throw RuntimeError("任务表格清理请求未能持久保存。");
        return id;
    });
}

std::vector<TaskRowCleanup> PublishRecordStore::pending_task_row_cleanups(const QString& task_path, int limit) const {
    return database_.read([&](SqlSession& sql) {
        return sql.select(
            cleanup_of, "SELECT * FROM task_row_cleanup_queue WHERE ?1 = '' OR task_path = ?1 ORDER BY id LIMIT ?2",
            task_path.isEmpty() ? QString() : resolve_path(task_path), std::clamp(limit, 1, MAX_LISTED_CLEANUPS));
    });
}

int PublishRecordStore::complete_task_row_cleanups(const std::vector<qint64>& ids) {
    return delete_by_ids(database_, "task_row_cleanup_queue", ids);
}

DeletedTaskData PublishRecordStore::delete_task_data(const QString& task_path) {
    return database_.write([&](SqlSession& sql) {
        journal_.forget_task(resolve_path(task_path));
        return DeletedTaskData{delete_of_task(sql, "publish_records", task_path),
                               delete_of_task(sql, "task_pool_rows", task_path),
                               delete_of_task(sql, "task_row_cleanup_queue", task_path)};
    });
}

JournalCheck PublishRecordStore::check_against_journal() {
    const JournalFacts facts = journal_.facts();
    JournalCheck check;
    database_.write([&](SqlSession& sql) {
        sql.execute("UPDATE publish_records SET record_key = lower(hex(randomblob(16))) WHERE record_key = ''");
        QSet<QString> in_database;
        for (const PublishRecord& record : sql.select(record_of, "SELECT * FROM publish_records ORDER BY id")) {
            in_database.insert(record.record_key);
            if (facts.knows(record.record_key)) continue;
            journal_.keep(record);
            ++check.journaled;
        }
        for (const PublishRecord& fact : facts.standing) {
            if (in_database.contains(fact.record_key)) continue;
            insert_record(sql, fact);
            ++check.restored;
            if (fact.status != RECORD_STATUS_SUCCESS) continue;
            sql.execute(
                "INSERT OR IGNORE INTO task_row_cleanup_queue (task_path, row_index, account_name, media_path,"
                " created_at) VALUES (?, ?, ?, ?, ?)",
                fact.task_path, std::max(fact.row_index, 0), trim(fact.account_name), trim(fact.media_path), now());
        }
    });
    if (check.restored > 0) {
        add_notice(db_path(),
                   fmt("{} 发布记录库缺少 {} 条发布记录（记录库曾被清空、替换或移走），已按发布日志 {} 恢复；"
                       "其中发布成功的行已重新加入任务表格清理队列。",
                       now(), check.restored, file_name(journal_.path())));
    }
    return check;
}

EndedRunsMend PublishRecordStore::mend_records_of_ended_runs() {
    EndedRunsMend mend;
    database_.write([&](SqlSession& sql) {
        // Written before a click by a version that added the outcome as a record of its own.
        const auto confirmed =
            sql.select(record_of,
                       "SELECT * FROM publish_records AS click WHERE status = ?1 AND click = ''"
                       " AND failure_stage = ?2 AND failure_reason = ?3 AND EXISTS (SELECT 1 FROM"
                       " publish_records WHERE task_path = click.task_path AND account_name ="
                       " click.account_name AND row_index = click.row_index AND status = ?4"
                       " AND id > click.id)",
                       RECORD_STATUS_UNCONFIRMED, CLICK_RECORD_STAGE, CLICK_RECORD_REASON_SENT, RECORD_STATUS_SUCCESS);
        if (!confirmed.empty()) {
            journal_.forget(keys_of(confirmed));
            std::vector<qint64> ids;
            for (const PublishRecord& record : confirmed) ids.push_back(record.id);
            sql.execute("DELETE FROM publish_records WHERE id IN (SELECT value FROM json_each(?))", id_list(ids));
        }
        mend.settled_by_success = static_cast<int>(confirmed.size());

        // No run is left to settle these: the window starts its workers only after this.
        for (PublishRecord record :
             sql.select(record_of, "SELECT * FROM publish_records WHERE status = ? AND click = ?",
                        RECORD_STATUS_UNCONFIRMED, CLICK_BEFORE)) {
            record.status = RECORD_STATUS_FAILED;
            record.failure_reason =
                "发布过程在点击发布之前中断，作品没有提交；本行保持待发布，再次启动任务时照常发布。";
            record.failure_advice.clear();
            journal_.keep(record);
            sql.execute("UPDATE publish_records SET status = ?, failure_reason = ?, failure_advice = '' WHERE id = ?",
                        record.status, record.failure_reason, record.id);
            ++mend.never_clicked;
        }
    });
    return mend;
}

QStringList PublishRecordStore::replacement_notices() const {
    const QString path = notice_path_for(db_path());
    if (!QFileInfo::exists(path)) return {};
    QStringList lines = split_lines(QString::fromUtf8(platform::read_file(path)));
    for (QString& line : lines) line = trim(line);
    lines.removeAll({});
    return lines;
}

void PublishRecordStore::acknowledge_replacement_notices() const {
    platform::remove_file(notice_path_for(db_path()));
}

}  // namespace vantelo
