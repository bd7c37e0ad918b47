// The operator's rules and limits for flagged works, and the stored state of the scan schedule.
#pragma once

#include <QStringList>

#include "base/json.h"

namespace vantelo::violation {

inline const QString ACTION_RECORD = "只记录";
inline const QString ACTION_REVIEW = "二次复核";
inline const QString ACTION_DELETE = "自动删除";

// Why publishing is held for a scan.
inline const QString BARRIER_SCHEDULED = "scheduled";
inline const QString BARRIER_REVIEW = "review";

// Each field is the key of the same name.
struct ViolationSettings {
    // By risk type; read them through action_for and is_enabled.
    Json actions = default_actions();
    Json enabled = default_enabled();

    int once_limit = 50;
    int daily_limit = 20;
    int review_minutes = 200;
    int scan_limit = 50;
    bool save_evidence = true;
    // Kept for the rules tab. The list is looked at afresh after every deletion whatever it says, since only that look
    // tells a deletion from the page's own view of one.
    bool verify_action = true;
    bool surge_pause = true;

    // Whether scans run on the schedule, and over which accounts.
    bool idle_enabled = false;
    QStringList idle_accounts;
    QStringList schedule_times = {"02:00"};
    QString schedule_started_at;
    int safe_wait_minutes = 10;

    // A scan that was requested and not yet released; it is requested again after a restart.
    QString pending_schedule_slot;
    QString pending_maintenance_kind = BARRIER_SCHEDULED;
    QStringList pending_review_accounts;

    QString last_schedule_slot;
    QString last_schedule_started_at;
    QString last_schedule_finished_at;
    int last_schedule_delay_seconds = 0;
    QString last_idle_scan_at;

    // Keys that this version does not know; they are written back.
    Json extra = Json::object();

    // Always one of the three actions: whatever is not understood only records.
    QString action_for(const QString& risk_type) const;
    bool is_enabled(const QString& risk_type) const;
    int review_interval_minutes() const { return std::max(review_minutes, 1); }

    void clear_pending_barrier();

    Json to_json() const;

    static Json default_actions();
    static Json default_enabled();
};

// The stored map laid over the defaults, with the keys of older versions translated.
ViolationSettings merged_violation_settings(const Json& stored);

}  // namespace vantelo::violation
