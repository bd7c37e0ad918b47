#include "violation/ui/accounts_tab.h"

#include <QHeaderView>

#include "base/text.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/elided_label.h"
#include "shell/ui/spin_boxes.h"
#include "shell/ui/split_toolbar.h"
#include "shell/ui/widgets.h"
#include "violation/rules/schedule.h"
#include "violation/ui/dataset_view.h"

namespace vantelo::violation {
namespace {

using shell::make_button;
using shell::make_label;
using shell::make_note;

using Kind = shell::ReadingColumns::Kind;

constexpr int TICK_COLUMN = 0;
constexpr int NAME_COLUMN = 1;
constexpr int GROUP_COLUMN = 2;
constexpr int SCAN_COLUMN = 6;
constexpr int TICK_WIDTH = 64;

QString schedule_hint(const ViolationSettings& settings, const QDateTime& now) {
    if (!settings.idle_enabled) return "定时巡检未开启";
    const QString next = "下一次：" + first_non_empty({next_schedule_slot(now, settings.schedule_times), "等待计算"});
    if (settings.last_schedule_finished_at.isEmpty()) return next;
    return next + fmt("；上次完成：{}（顺延 {} 分钟）", settings.last_schedule_finished_at,
                      std::max(settings.last_schedule_delay_seconds, 0) / 60);
}

}  // namespace

MonitoredAccountsTab::MonitoredAccountsTab(MonitorState& state, ScanController& scans, MaintenanceBarrier& barrier,
                                           const Placement& place)
    : state_(state),
      scans_(scans),
      barrier_(barrier),
      table_(shell::make_table(
          {"选择", "抖音昵称", "账号分组", "登录状态", "任务状态", "巡查条数", "最近扫描", "风险作品"})) {
    place(this);
    table_->verticalHeader()->hide();
    table_->setObjectName("fitted");
    // Nicknames and groups stay whole on one line while there is room, and else in two; states, counts and times are
    // never cut, a time standing under its date where the room is short.
    columns_ = new shell::ReadingColumns(*table_, {Kind::Fixed, Kind::Name, Kind::Name, Kind::Short, Kind::Short,
                                                   Kind::Short, Kind::Short, Kind::Short});
    shell::wrap_eliding_middle(*table_, NAME_COLUMN);
    shell::wrap_eliding_middle(*table_, GROUP_COLUMN);
    shell::wrap_column(*table_, SCAN_COLUMN);
    table_->setMinimumHeight(200);
    auto* content = new QVBoxLayout;
    content->addWidget(build_control_row());
    content->addWidget(build_schedule_card());
    content->addWidget(table_, 1);
    content->addWidget(build_footer());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    place_in_scroll_area(content, [layout](QWidget* area) { layout->addWidget(area); });

    connect(&state_, &MonitorState::settings_saved, this, &MonitoredAccountsTab::show_schedule);
    connect(&state_, &MonitorState::status_changed, this, &MonitoredAccountsTab::show_status);
    connect(&scans_, &ScanController::activity_changed, this, &MonitoredAccountsTab::show_activity);
    show_schedule();
}

QWidget* MonitoredAccountsTab::build_control_row() {
    group_filter_->addItem("所有分组");
    group_filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(group_filter_, &QComboBox::currentTextChanged, this,
            &MonitoredAccountsTab::refresh_violation_account_preview);
    scan_button_ = make_button("立即执行巡检", "primary", this,
                               [this] { scans_.run_violation_scan(checked_violation_account_names()); });
    stop_button_ = make_button("停止巡检", "danger", &scans_, &ScanController::stop_violation_scan);
    stop_button_->setEnabled(false);

    auto* choice = new QHBoxLayout;
    choice->addWidget(make_label("账号分组"));
    choice->addWidget(group_filter_);
    choice->addWidget(make_button("全选", {}, this, [this] { select_violation_accounts(true); }));
    choice->addWidget(make_button("取消全选", {}, this, [this] { select_violation_accounts(false); }));
    choice->addStretch();
    auto* scan = new QHBoxLayout;
    scan->addWidget(scan_button_);
    scan->addWidget(stop_button_);
    return new shell::SplitToolbar(choice, scan);
}

QWidget* MonitoredAccountsTab::build_schedule_card() {
    connect(schedule_enabled_, &QCheckBox::clicked, this, &MonitoredAccountsTab::toggle_violation_idle_preview);
    schedule_times_ = new shell::CheckedLine(state_.settings.schedule_times.join(", "), schedule_times_problem);
    QLineEdit* times_line = schedule_times_->line();
    times_line->setMinimumWidth(210);
    times_line->setPlaceholderText("例如：02:00, 14:00");
    times_line->setToolTip("支持多个固定时刻，用逗号分隔；例如 02:00, 14:00");
    times_line->setAccessibleName("每天巡查时间");
    // A scan that deletes works runs only at the times that the operator typed and the field took.
    connect(schedule_times_, &shell::CheckedLine::value_left, this, &MonitoredAccountsTab::save_schedule);
    safe_wait_minutes_ = new shell::NoWheelSpinBox;
    safe_wait_minutes_->setRange(1, 120);
    safe_wait_minutes_->setSuffix(" 分钟");
    safe_wait_minutes_->setToolTip("超过此时间仍会继续安全等待并报警，不会强制中断上传或提交");
    safe_wait_minutes_->setValue(state_.settings.safe_wait_minutes);
    connect(safe_wait_minutes_, qOverload<int>(&QSpinBox::valueChanged), this, &MonitoredAccountsTab::save_schedule);
    // One line, whatever it says: a wrapped hint in a narrow window made the card as tall as the page.
    schedule_hint_ = new shell::ElidedLabel({}, 160);
    schedule_hint_->setObjectName("muted");

    auto* times = new QHBoxLayout;
    for (QWidget* part :
         std::initializer_list<QWidget*>{schedule_enabled_, make_label("每天巡查时间"), schedule_times_})
        times->addWidget(part);
    times->addStretch();
    auto* wait = new QHBoxLayout;
    wait->addWidget(make_label("安全节点等待提醒"));
    wait->addWidget(safe_wait_minutes_);
    wait->addWidget(schedule_hint_, 1);
    QFrame* card = shell::make_card();
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(new shell::SplitToolbar(times, wait));
    layout->addWidget(schedule_times_->take_message());
    return card;
}

QWidget* MonitoredAccountsTab::build_footer() {
    status_ = make_note("可直接点击“立即执行巡检”，也可开启固定时间巡检；两种方式使用同一套清理规则。", "muted");
    QFrame* card = shell::make_card();
    auto* row = new QHBoxLayout(card);
    row->addWidget(status_, 1);
    row->addWidget(make_button("查看清理规则", {}, this, &MonitoredAccountsTab::rules_wanted));
    return card;
}

void MonitoredAccountsTab::reload() {
    refill_choices(*group_filter_, state_.store.groups());
    refresh_violation_account_preview();
}

void MonitoredAccountsTab::refresh_violation_account_preview() {
    std::vector<Account> accounts = state_.store.accounts();
    if (!selected_ && !accounts.empty()) {
        selected_ = state_.settings.idle_accounts;
        // Without a saved choice, the accounts that can be scanned: one that is not logged in has no works list to
        // read.
        if (selected_->isEmpty()) {
            for (const Account& account : accounts) {
                if (account.status == ACCOUNT_STATUS_LOGGED_IN) selected_->append(account.name);
            }
        }
    }
    if (group_filter_->currentIndex() > 0) {
        std::erase_if(accounts,
                      [&](const Account& account) { return !account.belongs_to_group(group_filter_->currentText()); });
    }
    const QHash<QString, ScanState> scans = state_.context.records.scan_states();
    table_->setRowCount(static_cast<int>(accounts.size()));
    for (int row = 0; const Account& account : accounts) {
        const auto last_scan = scans.find(account.name);
        show_account(row++, account, last_scan == scans.end() ? nullptr : &*last_scan);
    }
    columns_->set_text_widths(TICK_COLUMN, TICK_WIDTH, TICK_WIDTH);
    for (int column = NAME_COLUMN; column < table_->columnCount(); ++column) {
        const bool name = column == NAME_COLUMN || column == GROUP_COLUMN;
        columns_->set_text_widths(column, shell::widest_in_column(*table_, column),
                                  name                    ? shell::widest_in_lines(*table_, column, 2)
                                  : column == SCAN_COLUMN ? shell::widest_in_column(*table_, column, " ")
                                                          : shell::widest_in_column(*table_, column));
    }
}

void MonitoredAccountsTab::show_account(int row, const Account& account, const ScanState* last_scan) {
    auto* tick = new QCheckBox;
    tick->setCursor(Qt::PointingHandCursor);
    tick->setToolTip("点击此区域选择监控账号");
    tick->setChecked(selected_->contains(account.name));
    connect(tick, &QCheckBox::clicked, this, [this, name = account.name](bool ticked) {
        set_selected(name, ticked);
        if (schedule_enabled_->isChecked()) save_schedule();
    });
    table_->setCellWidget(row, TICK_COLUMN, tick);

    const QStringList texts = {account.name,
                               account.group,
                               account.status,
                               task_status(account.name),
                               fmt("{} 条", state_.settings.scan_limit),
                               last_scan ? last_scan->last_scan_at : "尚未执行",
                               last_scan ? fmt("{} 条", last_scan->risk_count) : "—"};
    for (int column = NAME_COLUMN; const QString& text : texts) {
        auto* cell = new QTableWidgetItem(text);
        cell->setToolTip(shell::plain_tool_tip(text));
        table_->setItem(row, column++, cell);
    }
}

QString MonitoredAccountsTab::task_status(const QString& name) const {
    const bool scheduled = state_.settings.idle_accounts.contains(name);
    if (scans_.is_scanning(name)) {
        const QString stage = scans_.stage(name);
        return stage.isEmpty() ? "正在巡检中" : "正在巡检中：" + stage;
    }
    if (barrier_.raised() && !scans_.scanning() && scheduled) return "到期等待发布安全结束";
    if (state_.publishing.running_accounts().contains(name)) return "发布任务运行中";
    if (state_.publishing.queued_accounts().contains(name)) return "发布任务排队中";
    return state_.settings.idle_enabled && scheduled ? "等待巡查时间" : "空闲可巡检";
}

QStringList MonitoredAccountsTab::checked_violation_account_names() const {
    QStringList names;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (const QString name = table_->item(row, NAME_COLUMN)->text(); selected_->contains(name)) names.append(name);
    }
    return names;
}

void MonitoredAccountsTab::select_violation_accounts(bool ticked) {
    for (int row = 0; row < table_->rowCount(); ++row) set_selected(table_->item(row, NAME_COLUMN)->text(), ticked);
    if (schedule_enabled_->isChecked()) save_schedule();
    refresh_violation_account_preview();
}

void MonitoredAccountsTab::set_selected(const QString& name, bool ticked) {
    selected_->removeAll(name);
    if (ticked) selected_->append(name);
}

void MonitoredAccountsTab::toggle_violation_idle_preview(bool enabled) {
    show_status(
        enabled
            ? "定时风险巡检已开启：到点后阻止新发布，当前视频在安全节点完成后让行；巡检结束后自动恢复系统暂停的任务。"
            : "定时风险巡检已关闭；仍可勾选空闲账号并点击“立即执行巡检”。",
        StatusTone::Unchanged);
    save_schedule();
    refresh_violation_account_preview();
}

void MonitoredAccountsTab::save_schedule() {
    barrier_.save_violation_idle_settings({schedule_enabled_->isChecked(), schedule_times_->value(),
                                           safe_wait_minutes_->value(), checked_violation_account_names()});
}

void MonitoredAccountsTab::show_schedule() {
    schedule_enabled_->setChecked(state_.settings.idle_enabled);
    // Not while the operator is typing.
    if (schedule_times_->message().isEmpty()) schedule_times_->set_value(state_.settings.schedule_times.join(", "));
    schedule_hint_->setText(schedule_hint(state_.settings, state_.context.clock.now()));
    schedule_hint_->setToolTip(shell::plain_tool_tip(schedule_hint_->text()));
}

void MonitoredAccountsTab::show_activity() {
    scan_button_->setDisabled(scans_.busy());
    stop_button_->setEnabled(scans_.can_stop());
    refresh_violation_account_preview();
}

void MonitoredAccountsTab::show_status(const QString& text, StatusTone tone) {
    status_->setText(text);
    if (tone == StatusTone::Unchanged) return;
    const char* colour = tone == StatusTone::Running ? "#315a8a" : tone == StatusTone::Warning ? "#b45309" : "#16794d";
    status_->setStyleSheet(fmt("color: {}; font-weight: 700;", colour));
}

}  // namespace vantelo::violation
