// The tab "清理规则": what happens to each kind of flagged work, and the limits on deleting.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>

#include "shell/ui/column_fit.h"
#include "violation/rules/settings.h"
#include "violation/ui/dataset_view.h"

namespace vantelo::violation {

class CleanupRulesTab : public QWidget {
    Q_OBJECT

public:
    // Takes its place before it builds its parts.
    CleanupRulesTab(const ViolationSettings& settings, const Placement& place);

    void write_into(ViolationSettings& settings) const;

signals:
    void save_wanted();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_rule_table(const ViolationSettings& settings);
    void fit_rule_columns();
    QWidget* build_protection_box();
    // All but the "启用" ticks.
    void show_values(const ViolationSettings& settings);
    // The rules beside the limits where the tab is wide enough for both, else above them.
    void place_parts();

    QTableWidget* table_;
    QWidget* protection_ = nullptr;
    QBoxLayout* parts_ = nullptr;
    // The least width at which the rules are whole, their descriptions in two lines.
    int rules_width_ = 0;
    shell::ReadingColumns* columns_ = nullptr;
    // In the order of RISK_PATTERNS.
    std::vector<QComboBox*> actions_;
    std::vector<std::pair<QSpinBox*, int ViolationSettings::*>> numbers_;
    std::vector<std::pair<QCheckBox*, bool ViolationSettings::*>> switches_;
};

}  // namespace vantelo::violation
