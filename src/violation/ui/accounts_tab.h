// The tab "监控账号": which accounts are scanned, now or on the schedule.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "shell/ui/checked_line.h"
#include "violation/control/maintenance_barrier.h"
#include "violation/ui/dataset_view.h"

namespace vantelo::shell {
class ReadingColumns;
}

namespace vantelo::violation {

class MonitoredAccountsTab : public QWidget {
    Q_OBJECT

public:
    // Takes its place before it builds its parts.
    MonitoredAccountsTab(MonitorState& state, ScanController& scans, MaintenanceBarrier& barrier,
                         const Placement& place);

    // Reads the groups and the accounts again.
    void reload();
    void refresh_violation_account_preview();
    // Stores the schedule's controls and the ticked accounts.
    void save_schedule();

signals:
    void rules_wanted();

private:
    QWidget* build_control_row();
    QWidget* build_schedule_card();
    QWidget* build_footer();

    void show_account(int row, const Account& account, const ScanState* last_scan);
    QString task_status(const QString& name) const;
    QStringList checked_violation_account_names() const;
    void select_violation_accounts(bool ticked);
    void set_selected(const QString& name, bool ticked);
    void toggle_violation_idle_preview(bool enabled);
    void show_schedule();
    void show_activity();
    void show_status(const QString& text, StatusTone tone);

    MonitorState& state_;
    ScanController& scans_;
    MaintenanceBarrier& barrier_;
    // Also the accounts that the group filter hides. Nothing until there is an account to choose.
    std::optional<QStringList> selected_;

    QComboBox* group_filter_ = new QComboBox;
    QPushButton* scan_button_ = nullptr;
    QPushButton* stop_button_ = nullptr;
    QCheckBox* schedule_enabled_ = new QCheckBox("开启定时风险巡检");
    shell::CheckedLine* schedule_times_ = nullptr;
    QSpinBox* safe_wait_minutes_ = nullptr;
    QLabel* schedule_hint_ = nullptr;
    QTableWidget* table_;
    shell::ReadingColumns* columns_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace vantelo::violation
