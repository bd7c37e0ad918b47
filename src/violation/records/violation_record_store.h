// The violation history of all accounts, in "violation_monitor.db". Any thread may call; failures are DatabaseErrors.
#pragma once

#include <QHash>

#include "store/records/database.h"
#include "violation/records/violation_record.h"

namespace vantelo::violation {

// What became of a record.
struct Handling {
    QString status;
    QString result;
    // Empty keeps the stored one.
    QString evidence_path;
};

struct ActionAttempt {
    QString attempted_at;
    Handling handling;
};

struct ScanState {
    QString last_scan_at;
    QString result;
    int risk_count = 0;
    QString error;
};

class ViolationRecordStore {
public:
    // Records that an interrupted retry left locked become retryable again.
    ViolationRecordStore(const QString& path, const Clock& clock);

    // A finding that is seen again keeps its id and its discovery time. Returns the id.
    QString upsert_record(const ViolationRecord& record);
    void update_action(const QString& id, const Handling& handling);

    // Locks a retryable record for one retry, and gives it as it was. Nothing when it is not retryable.
    std::optional<ViolationRecord> begin_retry(const QString& id);
    void finish_retry(const QString& id, const Handling& handling);
    // Newest first.
    std::vector<ActionAttempt> action_attempts(const QString& id, int limit = 20) const;

    void record_scan(const QString& account_name, const QString& result, int risk_count, const QString& error = {});
    QHash<QString, ScanState> scan_states() const;

    // Newest discovery first.
    std::vector<ViolationRecord> all_records(int limit = 50000) const;
    std::optional<ViolationRecord> get_record(const QString& id) const;
    std::optional<ViolationRecord> find_record(const QString& account_name, const QString& work_key,
                                               const QString& risk_type) const;
    std::vector<ViolationRecord> pending_reviews(const QString& account_name) const;
    // The pending reviews of all accounts whose interval has passed.
    std::vector<ViolationRecord> due_reviews(int review_minutes) const;
    // Kept for the day's count whatever later becomes of the record, and also when the record itself is removed.
    void note_deletion(const ViolationRecord& record);
    // The deletions of works under "自动删除" today, each once.
    int daily_auto_actions(const QString& account_name) const;

    // Each returns the number of records; their attempts go with them.
    int delete_records(const QStringList& ids) { return delete_where("id", ids); }
    int delete_risk_type(const QStringList& risk_types) { return delete_where("risk_type", risk_types); }
    int delete_accounts(const QStringList& account_names) { return delete_where("account_name", account_names); }

private:
    int delete_where(const char* column, const QStringList& values);
    QString now() const { return format_timestamp(clock_.now()); }

    const Clock& clock_;
    Database database_;
};

// Whether the record was first discovered at least that long ago. Never for a time that cannot be read.
bool review_is_due(const ViolationRecord& record, int review_minutes, const QDateTime& now);

}  // namespace vantelo::violation
