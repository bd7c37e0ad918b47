// Starts, follows and stops the one scan or retry that may run at a time.
#pragma once

#include <QHash>

#include "base/background_job.h"
#include "shell/prompts.h"
#include "violation/control/monitor_state.h"
#include "violation/scan/monitor_service.h"

namespace vantelo::violation {

class ScanController : public QObject {
    Q_OBJECT

public:
    enum class Activity { Idle, ManualScan, BarrierScan, Retry };

    ScanController(MonitorState& state, shell::Prompts& prompts) : state_(state), prompts_(prompts) {}
    ~ScanController() override { shut_down(); }

    Activity activity() const { return activity_; }
    bool busy() const { return activity_ != Activity::Idle; }
    bool scanning() const { return activity_ == Activity::ManualScan || activity_ == Activity::BarrierScan; }
    bool can_stop() const { return scanning() && !job_.stop().stop_requested(); }
    bool is_scanning(const QString& account_name) const { return scanning() && active_names_.contains(account_name); }
    // What the scan of an account that has not finished is doing now; empty for the others.
    QString stage(const QString& account_name) const {
        return is_scanning(account_name) ? stages_.value(account_name) : QString();
    }

    // The operator's requests; they ask first and show their refusals.
    void run_violation_scan(const QStringList& account_names);
    void execute_violation_record_action(const QStringList& record_ids);
    // Stopping a barrier's scan also switches the schedule off.
    void stop_violation_scan();

    // Only while nothing runs and publishing has let go of the browsers.
    void run_barrier_scan(const std::vector<Account>& accounts) { start_scan(Activity::BarrierScan, accounts); }

    // Returns once the work has ended.
    void shut_down();

signals:
    // Also when an account of the scan has finished.
    void activity_changed();
    void records_changed();
    void barrier_scan_finished();

private:
    using Work = std::function<void(const ViolationMonitorService&, const BackgroundJob&)>;

    bool publishing_has_jobs() const;
    bool refuse_scan();
    bool refuse_retry();
    bool confirm_deleting_rules();
    std::optional<std::vector<RetryJob>> retry_jobs(const std::vector<ViolationRecord>& records);

    void start(Activity activity, std::vector<Account> accounts, Work work, void (ScanController::*finished)());
    void start_scan(Activity activity, const std::vector<Account>& accounts);
    void show_stage(const QString& account, const QString& stage);
    void violation_account_scan_finished(const ScanResult& result);
    void violation_scan_finished();
    void violation_retry_delete_finished();
    void become_idle();
    QString kind_word() const { return activity_ == Activity::BarrierScan ? "定时" : "立即"; }

    MonitorState& state_;
    shell::Prompts& prompts_;
    Activity activity_ = Activity::Idle;
    BackgroundJob job_;
    bool shutting_down_ = false;
    std::vector<Account> accounts_;
    QStringList active_names_;
    QHash<QString, QString> stages_;
    std::vector<ScanResult> scan_results_;
    QStringList retry_statuses_;
};

}  // namespace vantelo::violation
