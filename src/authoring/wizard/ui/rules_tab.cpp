#include <QDateEdit>

#include "authoring/wizard/draft_checks.h"
#include "authoring/wizard/ui/form_fields.h"
#include "authoring/wizard/ui/settings_tabs.h"
#include "base/text.h"
#include "shell/ui/spin_boxes.h"
#include "shell/ui/widgets.h"
#include "store/rules/timing.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

constexpr int HOURS_PER_ROW = 6;
constexpr int SCHEDULE_DAYS = 14;

class TimedPanel : public QGroupBox {
public:
    TimedPanel(TaskSettings& settings, QDate today) : QGroupBox("定时发布 · 基于时刻"), settings_(settings) {
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(row_of({make_label("起始日期"), build_start_date(today), nullptr}));
        layout->addWidget(
            make_note("先选择排期起始日期，再填写每个时刻每天需要发布的数量。"
                      "生成表格时会把具体日期和时间写入每条视频；当天排满后自动按相同时间轴顺延到下一天。"));
        layout->addLayout(build_hour_grid());
        layout->addWidget(summary_);
        update_timed_schedule_summary();
    }

private:
    QWidget* build_start_date(QDate today) {
        const QDate stored = QDate::fromString(settings_.timed_start_date, Qt::ISODate);
        auto* start = new QDateEdit;
        start->setCalendarPopup(true);
        start->setDisplayFormat("yyyy-MM-dd");
        start->setDateRange(today, today.addDays(SCHEDULE_DAYS));
        start->setDate(stored.isValid() ? stored : today.addDays(1));
        settings_.timed_start_date = start->date().toString(Qt::ISODate);
        connect(start, &QDateEdit::dateChanged, this, [this](QDate date) {
            settings_.timed_start_date = date.toString(Qt::ISODate);
            update_timed_schedule_summary();
        });
        return start;
    }

    QLayout* build_hour_grid() {
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        for (int hour = 0; hour < std::ssize(settings_.timed_hour_counts); ++hour) {
            const QString label = QString::number(hour).rightJustified(2, '0') + "点";
            QSpinBox* count = bound_spin(settings_.timed_hour_counts[hour], 0, 30);
            count->setObjectName("hourCount");
            count->setAccessibleName(label);
            count->setSuffix(" 条");
            count->setSpecialValueText("不发");
            count->setFixedWidth(82);
            connect(count, qOverload<int>(&QSpinBox::valueChanged), this, &TimedPanel::update_timed_schedule_summary);
            grid->addLayout(row_of({make_label(label), count, nullptr}), hour / HOURS_PER_ROW, hour % HOURS_PER_ROW);
        }
        return grid;
    }

    void update_timed_schedule_summary() {
        const int total = timed_posts_per_day(settings_);
        summary_->setText(total == 0
                              ? "每天计划 0 条；请至少设置一个时刻。"
                              : fmt("从 {} 开始，每账号每天计划 {} 条；生成表格时自动写入每条视频的具体发布时间。",
                                    settings_.timed_start_date, total));
    }

    TaskSettings& settings_;
    QLabel* summary_ = make_note();
};

void add_account_mode(QFormLayout* form, TaskSettings& settings) {
    QComboBox* mode =
        add_field(form, "账号发布模式",
                  bound_combo(settings.account_publish_mode, {ACCOUNT_MODE_SEQUENTIAL, ACCOUNT_MODE_ROTATING}));
    QSpinBox* count = add_field(form, "间隔发布数量", bound_spin(settings.switch_count, 1, 99));
    count->setSuffix(" 条后切换账号");
    follow(mode, [&settings, count] { count->setEnabled(settings.account_publish_mode == ACCOUNT_MODE_ROTATING); });
}

void add_publish_mode(QFormLayout* form, TaskSettings& settings, QDate today) {
    QComboBox* mode =
        add_field(form, "视频发布模式",
                  bound_combo(settings.publish_mode, {PUBLISH_MODE_NOW, PUBLISH_MODE_TIMED, PUBLISH_MODE_MONITORED}));
    auto* timed_panel = new TimedPanel(settings, today);
    form->addRow(timed_panel);
    QSpinBox* daily =
        add_field(form, "每账号每天发布条数", bound_spin(settings.daily_count, 0, 99, new OptionalLimitSpinBox));
    daily->setToolTip("留空表示不限制每个账号当天的发布条数");
    follow(mode, [&settings, timed_panel, daily] {
        timed_panel->setVisible(settings.timed());
        daily->setEnabled(!settings.timed());
    });
}

void add_collection(QFormLayout* form, TaskSettings& settings) {
    QCheckBox* enabled = add_field(form, "添加合集", bound_check(settings.collection_enabled, "开启添加合集"));
    enabled->setObjectName("ruleSwitch");
    QLineEdit* name = add_field(form, "合集名称", bound_line(settings.collection_name, "填写创作者中心已有的合集名称"));
    name->setEnabled(settings.collection_enabled);
    QObject::connect(enabled, &QCheckBox::toggled, name, &QWidget::setEnabled);
}

}  // namespace

QWidget* make_rules_tab(TaskSettings& settings, QDate today) {
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);
    form->setHorizontalSpacing(LABEL_GAP);
    add_account_mode(form, settings);
    add_publish_mode(form, settings, today);
    shell::CheckedLine* interval =
        add_field(form, "视频发布间隔（秒）", bound_checked_line(settings.interval, publish_interval_problem));
    interval->line()->setAccessibleName(interval->accessibleName());
    QCheckBox* deleting =
        add_field(form, "素材处理", bound_check(settings.delete_after_publish, "发布成功后删除素材文件夹内对应的视频"));
    deleting->setToolTip("仅在创作者中心确认发布成功后删除该条源视频；关闭时保留原文件。");
    deleting->setObjectName("ruleSwitch");
    add_collection(form, settings);
    const QStringList declarations{"内容由AI生成", "内容为个人观点或见解", "内容含营销推广信息", "虚构演绎，仅供娱乐",
                                   "无需添加自主声明"};
    add_field(form, "自主声明", bound_combo(settings.declaration, declarations, declarations.size() - 1));
    return scrolling_rows(content);
}

}  // namespace vantelo::authoring
