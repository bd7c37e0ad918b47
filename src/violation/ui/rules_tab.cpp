#include "violation/ui/rules_tab.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>

#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/spin_boxes.h"
#include "shell/ui/widgets.h"
#include "violation/rules/risk.h"
#include "violation/ui/dataset_view.h"

namespace vantelo::violation {
namespace {

enum Column { TYPE, ACTION, DESCRIPTION, ENABLED };

// In the order of RISK_PATTERNS.
constexpr const char* DESCRIPTIONS[] = {"平台已明确审核不通过",
                                        "作品已被禁止播放",
                                        "平台已明确标记违规",
                                        "按默认清理规则执行删除",
                                        "按默认清理规则执行删除",
                                        "平台已限制为仅账号自己可见，按清理规则执行删除",
                                        "抖音作品搜索不返回私密作品，仅巡检记录，不执行删除"};

QComboBox* make_action_choice(const QString& risk_type) {
    auto* choice = new QComboBox;
    // Inside its cell, which it would fill to the grid.
    choice->setStyleSheet("QComboBox { margin: 10px 3px; }");
    choice->addItem(ACTION_RECORD);
    if (risk_type == RISK_PRIVATE) {
        choice->setEnabled(false);
        choice->setToolTip("抖音作品搜索不返回私密作品，因此不能安全自动删除");
    } else {
        choice->addItems({ACTION_REVIEW, ACTION_DELETE});
    }
    return choice;
}

}  // namespace

CleanupRulesTab::CleanupRulesTab(const ViolationSettings& settings, const Placement& place)
    : table_(shell::make_table({"风险类型", "默认动作", "规则说明", "启用"})) {
    place(this);
    build_rule_table(settings);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(shell::make_button("恢复推荐规则", {}, this, [this] { show_values({}); }));
    buttons->addWidget(shell::make_button("保存清理规则", "primary", this, &CleanupRulesTab::save_wanted));

    protection_ = build_protection_box();
    parts_ = new QBoxLayout(QBoxLayout::TopToBottom);
    parts_->addWidget(table_, 1);
    parts_->addWidget(protection_, 0, Qt::AlignTop);
    auto* content = new QVBoxLayout;
    content->addLayout(parts_);
    content->addLayout(buttons);
    // Where the page is taller than its parts, the room is left below the buttons, not spread between the parts.
    content->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    place_in_scroll_area(content, [layout](QWidget* area) { layout->addWidget(area); });
    fit_rule_columns();
    show_values(settings);
}

void CleanupRulesTab::build_rule_table(const ViolationSettings& settings) {
    table_->setRowCount(static_cast<int>(RISK_PATTERNS.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QString& type = RISK_PATTERNS[row].risk_type;
        auto* enabled = new QTableWidgetItem;
        enabled->setCheckState(settings.is_enabled(type) ? Qt::Checked : Qt::Unchecked);
        table_->setItem(row, TYPE, new QTableWidgetItem(type));
        table_->setCellWidget(row, ACTION, actions_.emplace_back(make_action_choice(type)));
        auto* description = new QTableWidgetItem(DESCRIPTIONS[row]);
        description->setToolTip(DESCRIPTIONS[row]);
        table_->setItem(row, DESCRIPTION, description);
        table_->setItem(row, ENABLED, enabled);
    }
    table_->verticalHeader()->hide();
    // The page's padding of tables whose columns follow their width.
    table_->setObjectName("fitted");
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows and the header, which stands in two lines in a narrow window.
    const auto fit_height = [this] {
        const QHeaderView& header = *table_->horizontalHeader();
        table_->setFixedHeight(table_->verticalHeader()->length() +
                               std::max(header.sizeHint().height(), header.minimumHeight()) + 2 * table_->frameWidth());
    };
    connect(table_->horizontalHeader(), &QHeaderView::geometriesChanged, table_, fit_height);
    fit_height();
}

void CleanupRulesTab::fit_rule_columns() {
    // The types and the choices keep their width, and the descriptions take the rest, in two lines where the window
    // is narrow.
    using Kind = shell::ReadingColumns::Kind;
    if (!columns_) {
        shell::wrap_free_text(*table_, DESCRIPTION);
        columns_ = new shell::ReadingColumns(*table_, {Kind::Short, Kind::Fixed, Kind::Free, Kind::Short});
    }
    // In the page's font.
    table_->ensurePolished();
    const int type_width = shell::widest_in_column(*table_, TYPE);
    columns_->set_text_widths(TYPE, type_width, type_width);
    int choice_width = 0;
    for (QComboBox* choice : actions_) {
        choice->ensurePolished();
        choice_width = std::max(choice_width, choice->sizeHint().width());
    }
    // Beside the cell's padding.
    constexpr int CHOICE_MARGINS = 4;
    columns_->set_text_widths(ACTION, choice_width + CHOICE_MARGINS, choice_width + CHOICE_MARGINS);
    // Broken after a comma, not inside a word.
    int in_two_lines = 0;
    for (const char* description : DESCRIPTIONS)
        in_two_lines = std::max(in_two_lines, shell::width_with_whole_pieces(table_->fontMetrics(), description, 2));
    columns_->set_text_widths(DESCRIPTION, shell::widest_in_column(*table_, DESCRIPTION), in_two_lines);
    // The tick's indicator, as the page's style draws it.
    constexpr int TICK = 24;
    columns_->set_text_widths(ENABLED, TICK, TICK);
    // The types, the choices and the ticks have the widths that they keep in any room, and the descriptions need the
    // margins that the types have beside their text.
    const int margins = table_->columnWidth(TYPE) - type_width;
    rules_width_ = table_->columnWidth(TYPE) + table_->columnWidth(ACTION) + table_->columnWidth(ENABLED) +
                   in_two_lines + margins + 2 * table_->frameWidth();
    place_parts();
}

void CleanupRulesTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place_parts();
}

void CleanupRulesTab::place_parts() {
    // Whether or not the page scrolls, so that the parts do not go to and fro as its scroll bar comes and goes.
    const QWidget* content = parts_->parentWidget();
    const QMargins margins = content ? content->layout()->contentsMargins() : QMargins();
    const int room = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) -
                     2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) - margins.left() -
                     margins.right();
    const bool side_by_side = room >= rules_width_ + parts_->spacing() + protection_->sizeHint().width();
    const auto direction = side_by_side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (parts_->direction() != direction) parts_->setDirection(direction);
}

void CleanupRulesTab::showEvent(QShowEvent* event) {
    // Only now is the page's style sure to be the table's.
    fit_rule_columns();
    QWidget::showEvent(event);
}

QWidget* CleanupRulesTab::build_protection_box() {
    auto* box = new QGroupBox("安全保护");
    auto* form = new QFormLayout(box);
    // In a narrow window a switch goes under its label rather than push the page sideways.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // A number box is as wide as its largest value and its unit, not as the page.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const auto add_number = [&](const char* label, QSpinBox* field, int highest, int ViolationSettings::*setting) {
        field->setRange(1, highest);
        form->addRow(label, field);
        return numbers_.emplace_back(field, setting).first;
    };
    const auto add_switch = [&](const char* label, const char* caption, bool ViolationSettings::*setting) {
        form->addRow(label, switches_.emplace_back(new QCheckBox(caption), setting).first);
    };
    add_number("单账号单次最多处置", new shell::DirectInputSpinBox, 50, &ViolationSettings::once_limit);
    add_number("单账号每天最多处置", new shell::DirectInputSpinBox, 200, &ViolationSettings::daily_limit);
    add_number("二次复核间隔（分钟）", new shell::NoWheelSpinBox, 1440, &ViolationSettings::review_minutes);
    QSpinBox* scan_limit = add_number("巡查条数", new shell::NoWheelSpinBox, 1'000'000, &ViolationSettings::scan_limit);
    scan_limit->setSuffix(" 条");
    scan_limit->setToolTip("每个勾选账号最多读取的作品数量；输入多少，就巡查多少条");
    add_switch("处置前留证", "处置前保存作品标题、发布时间、风险原因和页面截图", &ViolationSettings::save_evidence);
    add_switch("处置结果复核", "处置后重新检查结果并写入违规记录", &ViolationSettings::verify_action);
    add_switch("异常激增保护", "单次异常数量超过上限时自动暂停，等待人工确认", &ViolationSettings::surge_pause);
    return box;
}

void CleanupRulesTab::show_values(const ViolationSettings& settings) {
    for (size_t row = 0; row < actions_.size(); ++row)
        actions_[row]->setCurrentText(settings.action_for(RISK_PATTERNS[row].risk_type));
    for (const auto& [field, setting] : numbers_) field->setValue(settings.*setting);
    for (const auto& [field, setting] : switches_) field->setChecked(settings.*setting);
}

void CleanupRulesTab::write_into(ViolationSettings& settings) const {
    for (int row = 0; row < table_->rowCount(); ++row) {
        const std::string type = RISK_PATTERNS[row].risk_type.toStdString();
        settings.actions[type] = actions_[row]->currentText();
        settings.enabled[type] = table_->item(row, ENABLED)->checkState() == Qt::Checked;
    }
    for (const auto& [field, setting] : numbers_) settings.*setting = field->value();
    for (const auto& [field, setting] : switches_) settings.*setting = field->isChecked();
}

}  // namespace vantelo::violation
