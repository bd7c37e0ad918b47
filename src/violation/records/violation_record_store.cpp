#include "violation/records/violation_record_store.h"

#include <QUuid>

#include "base/text.h"
#include "violation/rules/schedule.h"
#include "violation/rules/settings.h"

namespace vantelo::violation {
namespace {

constexpr const char* SCHEMA = R"(
    CREATE TABLE IF NOT EXISTS violation_records (
        id TEXT PRIMARY KEY, account_name TEXT NOT NULL, douyin_id TEXT DEFAULT '', account_group TEXT DEFAULT '',
        work_key TEXT NOT NULL, work_title TEXT DEFAULT '', publish_time TEXT DEFAULT '',
        discovered_at TEXT NOT NULL, last_seen_at TEXT NOT NULL, risk_type TEXT NOT NULL, reason TEXT DEFAULT '',
        rule_action TEXT DEFAULT '', handling_status TEXT DEFAULT '', action_result TEXT DEFAULT '',
        raw_status TEXT DEFAULT '', work_url TEXT DEFAULT '', evidence_path TEXT DEFAULT '', action_at TEXT DEFAULT '');
    CREATE UNIQUE INDEX IF NOT EXISTS ux_violation_work_risk ON violation_records (account_name, work_key, risk_type);
    CREATE INDEX IF NOT EXISTS ix_violation_discovered ON violation_records (discovered_at DESC);
    CREATE INDEX IF NOT EXISTS ix_violation_account ON violation_records (account_name, discovered_at DESC);
    CREATE TABLE IF NOT EXISTS violation_account_scans (
        account_name TEXT PRIMARY KEY, last_scan_at TEXT NOT NULL, result TEXT DEFAULT '',
        risk_count INTEGER DEFAULT 0, error TEXT DEFAULT '');
    CREATE TABLE IF NOT EXISTS violation_action_attempts (
        id TEXT PRIMARY KEY, record_id TEXT NOT NULL, attempted_at TEXT NOT NULL, status TEXT NOT NULL,
        result TEXT DEFAULT '', evidence_path TEXT DEFAULT '');
    CREATE INDEX IF NOT EXISTS ix_violation_action_attempt_record
        ON violation_action_attempts (record_id, attempted_at DESC);
    CREATE TABLE IF NOT EXISTS violation_deletions (
        id TEXT PRIMARY KEY, record_id TEXT NOT NULL, account_name TEXT NOT NULL, work_key TEXT DEFAULT '',
        deleted_at TEXT NOT NULL);
    CREATE INDEX IF NOT EXISTS ix_violation_deletion_account ON violation_deletions (account_name, deleted_at);
)";

constexpr const char* UPSERT = R"(
    INSERT INTO violation_records (id, account_name, douyin_id, account_group, work_key, work_title, publish_time,
        discovered_at, last_seen_at, risk_type, reason, rule_action, handling_status, action_result, raw_status,
        work_url, evidence_path, action_at)
    VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
    ON CONFLICT (account_name, work_key, risk_type) DO UPDATE SET
        douyin_id = excluded.douyin_id, account_group = excluded.account_group, work_title = excluded.work_title,
        publish_time = excluded.publish_time, last_seen_at = excluded.last_seen_at, reason = excluded.reason,
        rule_action = excluded.rule_action, handling_status = excluded.handling_status,
        action_result = excluded.action_result, raw_status = excluded.raw_status, work_url = excluded.work_url,
        evidence_path = COALESCE(NULLIF(excluded.evidence_path, ''), evidence_path),
        action_at = COALESCE(NULLIF(excluded.action_at, ''), action_at)
)";

const QString SELECT = "SELECT * FROM violation_records ";
const QString BY_FINDING = SELECT + "WHERE account_name = ? AND work_key = ? AND risk_type = ?";
const QString BY_RULE_AND_STATUS = SELECT + "WHERE rule_action = ? AND handling_status = ?";

ViolationRecord record_of(const SqlRow& row) {
    return {row.text("id"),
            row.text("account_name"),
            row.text("douyin_id"),
            row.text("account_group"),
            row.text("work_key"),
            row.text("work_title"),
            row.text("publish_time"),
            row.text("discovered_at"),
            row.text("last_seen_at"),
            row.text("risk_type"),
            row.text("reason"),
            row.text("rule_action"),
            row.text("handling_status"),
            row.text("action_result"),
            row.text("raw_status"),
            row.text("work_url"),
            row.text("evidence_path"),
            row.text("action_at")};
}

std::optional<ViolationRecord> select_one(SqlSession& sql, const QString& query, const auto&... values) {
    const auto records = sql.select(record_of, query, values...);
    return records.empty() ? std::nullopt : std::optional(records[0]);
}

void set_handling(SqlSession& sql, const QString& id, const Handling& handling, const QString& now) {
    sql.execute(
        "UPDATE violation_records SET handling_status = ?, action_result = ?, action_at = ?,"
        " evidence_path = COALESCE(NULLIF(?, ''), evidence_path) WHERE id = ?",
        handling.status, handling.result, now, handling.evidence_path, id);
}

void prepare(SqlSession& sql) {
    sql.run_script(SCHEMA);
    sql.execute(
        "UPDATE violation_records SET handling_status = ?, action_result = COALESCE(NULLIF(action_result, ''), ?)"
        " WHERE handling_status = ?",
        status::RETRY_FAILED, QString("上次重新删除被软件退出或进程中断，可再次重试"), status::RETRYING);
}

QString new_id() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

ViolationRecordStore::ViolationRecordStore(const QString& path, const Clock& clock)
    : clock_(clock), database_(path, prepare, clock, 15s) {}

QString ViolationRecordStore::upsert_record(const ViolationRecord& record) {
    return database_.write([&](SqlSession& sql) {
        const auto known = select_one(sql, BY_FINDING, record.account_name, record.work_key, record.risk_type);
        const QString id = known ? known->id : first_non_empty({record.id, new_id()});
        sql.execute(UPSERT, id, record.account_name, record.douyin_id, record.account_group, record.work_key,
                    first_non_empty({record.work_title, UNTITLED_WORK}), record.publish_time,
                    first_non_empty({record.discovered_at, now()}), first_non_empty({record.last_seen_at, now()}),
                    record.risk_type, record.reason, first_non_empty({record.rule_action, ACTION_RECORD}),
                    first_non_empty({record.handling_status, status::RECORDED}), record.action_result,
                    record.raw_status, record.work_url, record.evidence_path, record.action_at);
        return id;
    });
}

void ViolationRecordStore::update_action(const QString& id, const Handling& handling) {
    database_.write([&](SqlSession& sql) { set_handling(sql, id, handling, now()); });
}

std::optional<ViolationRecord> ViolationRecordStore::begin_retry(const QString& id) {
    return database_.write([&](SqlSession& sql) -> std::optional<ViolationRecord> {
        const auto record = select_one(sql, SELECT + "WHERE id = ?", id);
        if (!record || !status::RETRYABLE.contains(record->handling_status)) return std::nullopt;
        set_handling(sql, id, {status::RETRYING, "已加入失败记录重新删除队列"}, now());
        return record;
    });
}

void ViolationRecordStore::finish_retry(const QString& id, const Handling& handling) {
    database_.write([&, moment = now()](SqlSession& sql) {
        set_handling(sql, id, handling, moment);
        sql.execute(
            "INSERT INTO violation_action_attempts (id, record_id, attempted_at, status, result, evidence_path) VALUES (?, ?, ?, ?, ?, ?)",
            new_id(), id, moment, handling.status, handling.result, handling.evidence_path);
    });
}

std::vector<ActionAttempt> ViolationRecordStore::action_attempts(const QString& id, int limit) const {
    const auto attempt_of = [](const SqlRow& row) {
        return ActionAttempt{row.text("attempted_at"),
                             {row.text("status"), row.text("result"), row.text("evidence_path")}};
    };
    return database_.read([&](SqlSession& sql) {
        return sql.select(
            attempt_of,
            "SELECT * FROM violation_action_attempts WHERE record_id = ? ORDER BY attempted_at DESC, rowid DESC LIMIT ?",
            id, std::max(limit, 1));
    });
}

void ViolationRecordStore::record_scan(const QString& account_name, const QString& result, int risk_count,
                                       const QString& error) {
    database_.write([&](SqlSession& sql) {
        sql.execute(
            "INSERT OR REPLACE INTO violation_account_scans (account_name, last_scan_at, result, risk_count, error) VALUES (?, ?, ?, ?, ?)",
            account_name, now(), result, risk_count, error);
    });
}

QHash<QString, ScanState> ViolationRecordStore::scan_states() const {
    const auto entry_of = [](const SqlRow& row) {
        return std::pair(row.text("account_name"),
                         ScanState{row.text("last_scan_at"), row.text("result"),
                                   static_cast<int>(row.integer("risk_count")), row.text("error")});
    };
    const auto entries =
        database_.read([&](SqlSession& sql) { return sql.select(entry_of, "SELECT * FROM violation_account_scans"); });
    return {entries.begin(), entries.end()};
}

std::vector<ViolationRecord> ViolationRecordStore::all_records(int limit) const {
    return database_.read([&](SqlSession& sql) {
        return sql.select(record_of, SELECT + "ORDER BY discovered_at DESC LIMIT ?", std::max(limit, 1));
    });
}

std::optional<ViolationRecord> ViolationRecordStore::get_record(const QString& id) const {
    return database_.read([&](SqlSession& sql) { return select_one(sql, SELECT + "WHERE id = ?", id); });
}

std::optional<ViolationRecord> ViolationRecordStore::find_record(const QString& account_name, const QString& work_key,
                                                                 const QString& risk_type) const {
    return database_.read(
        [&](SqlSession& sql) { return select_one(sql, BY_FINDING, account_name, work_key, risk_type); });
}

std::vector<ViolationRecord> ViolationRecordStore::pending_reviews(const QString& account_name) const {
    return database_.read([&](SqlSession& sql) {
        return sql.select(record_of, BY_RULE_AND_STATUS + " AND account_name = ?", ACTION_REVIEW,
                          status::AWAITING_REVIEW, account_name);
    });
}

std::vector<ViolationRecord> ViolationRecordStore::due_reviews(int review_minutes) const {
    auto records = database_.read([&](SqlSession& sql) {
        return sql.select(record_of, BY_RULE_AND_STATUS, ACTION_REVIEW, status::AWAITING_REVIEW);
    });
    std::erase_if(records, [&, moment = clock_.now()](const ViolationRecord& record) {
        return !review_is_due(record, review_minutes, moment);
    });
    return records;
}

void ViolationRecordStore::note_deletion(const ViolationRecord& record) {
    database_.write([&](SqlSession& sql) {
        sql.execute(
            "INSERT INTO violation_deletions (id, record_id, account_name, work_key, deleted_at) VALUES (?, ?, ?, ?, ?)",
            new_id(), record.id, record.account_name, record.work_key, now());
    });
}

int ViolationRecordStore::daily_auto_actions(const QString& account_name) const {
    // A later scan may give a deleted work that is still listed another status, so the deletions themselves are
    // counted; records of older versions, which kept no such row, count as before.
    const QString today = now().left(10);
    return static_cast<int>(database_.read([&](SqlSession& sql) {
        return sql.select_integer(
            "SELECT (SELECT COUNT(*) FROM violation_deletions WHERE account_name = ? AND substr(deleted_at, 1, 10) = ?)"
            " + (SELECT COUNT(*) FROM violation_records AS r WHERE account_name = ? AND rule_action = ?"
            " AND handling_status = ? AND substr(action_at, 1, 10) = ? AND NOT EXISTS (SELECT 1 FROM"
            " violation_deletions AS d WHERE d.record_id = r.id AND substr(d.deleted_at, 1, 10) = ?))",
            account_name, today, account_name, ACTION_DELETE, status::DELETED, today, today);
    }));
}

int ViolationRecordStore::delete_where(const char* column, const QStringList& values) {
    const QString matching = fmt("FROM violation_records WHERE {} = ?", column);
    return database_.write([&](SqlSession& sql) {
        int deleted = 0;
        for (const QString& value : values) {
            if (value.isEmpty()) continue;
            sql.execute("DELETE FROM violation_action_attempts WHERE record_id IN (SELECT id " + matching + ")", value);
            deleted += sql.execute("DELETE " + matching, value);
        }
        return deleted;
    });
}

bool review_is_due(const ViolationRecord& record, int review_minutes, const QDateTime& now) {
    const QDateTime discovered = parse_moment(record.discovered_at);
    return discovered.isValid() && discovered.secsTo(now) >= std::max(review_minutes, 1) * qint64{60};
}

}  // namespace vantelo::violation
