#include "violation/ui/violation_page.h"

#include <QTabWidget>

#include "base/resource.h"
#include "shell/ui/widgets.h"
#include "violation/ui/rules_tab.h"

namespace vantelo::violation {
namespace {

using shell::make_note;

QWidget* build_banner() {
    auto* heading = new QVBoxLayout;
    heading->addWidget(shell::make_label("短视频违规监控", "title"));
    heading->addWidget(make_note("账号空闲时排查异常作品，先记录证据，再按规则复核或处置。", "muted"));
    QFrame* card = shell::make_card();
    auto* row = new QHBoxLayout(card);
    row->addLayout(heading, 1);
    row->addWidget(shell::make_label("真实巡检 · 记录永久保留", "badge"), 0, Qt::AlignVCenter);
    return card;
}

}  // namespace

ViolationPage::ViolationPage(MonitorState& state, ScanController& scans, MaintenanceBarrier& barrier,
                             shell::Prompts& prompts, QWidget* parent)
    : QWidget(parent), history_(new HistoryTabs(state, scans, prompts, this)) {
    setObjectName("violationPage");
    setStyleSheet(resource_text("violation/ui/violation.qss"));
    // Each part is put in its place before the next is built: a finished part that moves is styled again.
    QVBoxLayout* layout = shell::page_container(this);
    layout->addWidget(build_banner());
    layout->addWidget(make_note(
        "✓ 巡检会先读取并记录所选账号的全部目标作品；命中“自动删除”规则后，再按标题和发布时间搜索、留证并处置。",
        "greenNote"));
    auto* tabs = new QTabWidget;
    layout->addWidget(tabs, 1);
    const auto tab = [tabs](const QString& caption) {
        return [tabs, caption](QWidget* page) { tabs->addTab(page, caption); };
    };
    accounts_ = new MonitoredAccountsTab(state, scans, barrier, tab("监控账号"));
    history_->build_violation_overview_tab(tab("风险总览"));
    history_->build_violation_records_tab(tab("违规记录"));
    history_->build_violation_risk_tab(tab("账号风险"));
    auto* rules = new CleanupRulesTab(state.settings, tab("清理规则"));

    connect(accounts_, &MonitoredAccountsTab::rules_wanted, this, [=] { tabs->setCurrentWidget(rules); });
    connect(rules, &CleanupRulesTab::save_wanted, this, [this, rules, &state, &prompts] {
        rules->write_into(state.settings);
        accounts_->save_schedule();
        refresh();
        prompts.information(
            "清理规则已保存",
            "立即巡检和定时巡检将共同使用当前规则。\n历史记录不会自动清空；自动删除仍受单次、每日限额和激增保护约束。");
    });
}

void ViolationPage::refresh() {
    accounts_->reload();
    history_->refresh_violation_datasets();
}

}  // namespace vantelo::violation
