// Decides when a scheduled scan or a second review is due, and holds publishing from then until the scan has ended.
// Nothing is forced: running jobs finish their turn. It also holds publishing during the operator's own scans.
#pragma once

#include <QSet>
#include <QTimer>

#include "violation/control/scan_controller.h"

namespace vantelo::violation {

struct ScheduleChoice {
    bool enabled = false;
    // As typed.
    QString times;
    int safe_wait_minutes = 10;
    QStringList accounts;
};

class MaintenanceBarrier : public QObject {
public:
    MaintenanceBarrier(MonitorState& state, ScanController& scans);

    bool raised() const { return raised_.has_value(); }

    void start_timers();
    void stop_timers() { timer_.stop(); }

    void save_violation_idle_settings(const ScheduleChoice& choice);
    void check_idle_violation_scan();
    // Does nothing unless the barrier is up and the browsers are free.
    void try_start_scheduled_violation_scan();

private:
    struct Raised {
        QString slot;
        bool review;
        QStringList accounts;
        Deadline waiting;
        bool warned = false;

        QString name() const { return (review ? "二次复核 " : "巡检时段 ") + slot; }
    };

    QStringList newly_due_review_accounts();
    void request_violation_maintenance(const QString& slot, bool review, const QStringList& accounts);
    void warn_of_long_wait();
    void release_violation_maintenance(bool mark_completed);
    void update_hold();

    MonitorState& state_;
    ScanController& scans_;
    QTimer timer_;
    std::optional<Raised> raised_;
    bool holding_ = false;
    // A review that no scan can settle must not hold publishing again and again.
    QSet<QString> reviewed_record_ids_;
};

}  // namespace vantelo::violation
