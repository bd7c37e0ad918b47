#include "authoring/wizard/row_defaults.h"
#include "authoring/wizard/ui/form_fields.h"
#include "authoring/wizard/ui/poi_multi_select_dialog.h"
#include "authoring/wizard/ui/settings_tabs.h"
#include "base/text.h"
#include "shell/ui/widgets.h"
#include "store/rules/location.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

constexpr int ROW_GAP = 12;

// Picks the task's locations from the library and writes them into the mount value.
class LocationSelector : public QWidget {
public:
    LocationSelector(const WizardContext& context, TaskSettings& settings, QPlainTextEdit* mount_value,
                     AddLocationPrompt add_location)
        : context_(context), settings_(settings), mount_value_(mount_value), add_location_(std::move(add_location)) {
        summary_->setReadOnly(true);
        summary_->setPlaceholderText("尚未选择挂载地址");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        layout->addLayout(
            row_of({summary_, make_button("选择地址（可多选）", "primary", this, &LocationSelector::choose_pois)}));
        layout->addLayout(
            row_of({make_button("刷新地址库", {}, this, &LocationSelector::refresh_poi_selector),
                    make_button("＋ 查询并添加地址", {}, this, &LocationSelector::add_poi_from_wizard), nullptr}));
        refresh_poi_selector();
    }

private:
    // In the order that the dialog shows them, so that the first picked stays the first after a refresh.
    std::vector<PoiItem> library() const {
        std::vector<PoiItem> items = context_.store.poi_library();
        sort_for_reading(items);
        return items;
    }

    QStringList picked_ids() const {
        QStringList ids;
        for (const PoiItem& item : settings_.selected_pois) ids << item.poi_id;
        return ids;
    }

    void refresh_poi_selector() {
        QStringList wanted = picked_ids();
        if (wanted.isEmpty()) {
            for (const PoiValue& typed : parse_poi_values(settings_.mount_value)) wanted << typed.poi_id;
        }
        settings_.selected_pois = library();
        std::erase_if(settings_.selected_pois, [&](const PoiItem& item) { return !wanted.contains(item.poi_id); });
        update_poi_selection_ui();
    }

    void update_poi_selection_ui() {
        QStringList names;
        QStringList cell_texts;
        for (const PoiItem& item : settings_.selected_pois) {
            names << first_non_empty({item.poi_name, item.city, item.poi_id});
            cell_texts << PoiValue{item.poi_id, item.poi_name}.task_value();
        }
        summary_->setText(names.isEmpty() ? QString() : fmt("已选择 {} 个：{}", names.size(), names.join("、")));
        summary_->setToolTip(plain_tool_tip(names.join('\n')));
        // Under another mount type the value is a link, and the locations are only left over.
        if (!names.isEmpty() && settings_.mount == MOUNT_LOCATION) mount_value_->setPlainText(cell_texts.join('\n'));
    }

    void choose_pois() {
        refresh_poi_selector();
        const std::vector<PoiItem> library = this->library();
        if (library.empty()) return context_.prompts.information("地址库为空", "请先点击“查询并添加地址”保存 POI。");
        PoiMultiSelectDialog dialog(library, picked_ids(), context_.prompts, window());
        if (dialog.exec() != QDialog::Accepted) return;
        settings_.selected_pois = dialog.selected_items();
        update_poi_selection_ui();
    }

    void add_poi_from_wizard() {
        const std::optional<PoiItem> added = add_location_ ? add_location_(window()) : std::nullopt;
        if (!added) return;
        refresh_poi_selector();
        if (!picked_ids().contains(added->poi_id)) settings_.selected_pois.push_back(*added);
        update_poi_selection_ui();
    }

    const WizardContext& context_;
    TaskSettings& settings_;
    QPlainTextEdit* mount_value_;
    AddLocationPrompt add_location_;
    QLineEdit* summary_ = new QLineEdit;
};

// A stored text counts by the word that it holds.
void add_switch(QFormLayout* form, const QString& subject, QString& field) {
    field = switch_word(field) + subject;
    add_field(form, subject, bound_combo(field, {"不设置（保持页面默认）", "开启" + subject, "关闭" + subject}));
}

QWidget* merchandise_options(TaskSettings& settings) {
    auto* box = new QGroupBox("带货设置");
    box->setObjectName("merchandiseSettingsPanel");
    auto* form = new QFormLayout(box);
    form->setContentsMargins(18, 20, 18, 16);
    add_switch(form, "门店推广", settings.store_promotion);
    add_switch(form, "门店智能推荐", settings.merchandise_smart_recommend);
    add_field(form, "指定供应商",
              bound_text(settings.merchandise_suppliers,
                         "指定供应商名称，多个可用逗号、分号或换行分隔；留空保持页面默认首项"))
        ->setMaximumHeight(96);
    return box;
}

// A form inside the tab's form, spaced as that one.
QFormLayout* nested_form(QWidget* panel) {
    QFormLayout* form = inner_form(panel);
    form->setHorizontalSpacing(LABEL_GAP);
    form->setVerticalSpacing(ROW_GAP);
    return form;
}

QWidget* position_options(TaskSettings& settings, LocationSelector* selector) {
    const QString none = "无";
    auto* panel = new QWidget;
    QFormLayout* form = nested_form(panel);
    QComboBox* mode =
        add_field(form, "位置模式", bound_combo(settings.position_mode, {none, "打卡模式", POSITION_MODE_MERCHANDISE}));
    QComboBox* scope = add_field(form, "位置范围", bound_combo(settings.position_scope, {none, "本地", "国内"}));
    add_field(form, "地址库", selector);
    QWidget* merchandise = merchandise_options(settings);
    form->addRow(merchandise);
    follow(mode, [=, &settings] {
        if (settings.position_mode == none) scope->setCurrentText(none);
        scope->setEnabled(settings.position_mode != none);
        merchandise->setVisible(settings.position_mode == POSITION_MODE_MERCHANDISE);
    });
    return panel;
}

QWidget* groupbuy_options(TaskSettings& settings) {
    auto* panel = new QWidget;
    QFormLayout* form = nested_form(panel);
    add_field(form, "团购推广标题", bound_line(settings.groupbuy_title, "例如：长隆野生动物园亲子特惠"));
    add_field(form, "团购智能推荐", bound_combo(settings.smart_recommend, {"开启智能推荐", "关闭智能推荐"}));
    add_field(form, "商品推荐范围",
              bound_combo(settings.groupbuy_brand_scope, {"仅推荐同品牌商品", "可推荐其他品牌的商品"}));
    return panel;
}

}  // namespace

QWidget* make_mount_tab(const WizardContext& context, TaskSettings& settings, AddLocationPrompt add_location) {
    auto* content = new QWidget;
    content->setObjectName("mountSettingsContent");
    auto* form = new QFormLayout(content);
    form->setContentsMargins(8, 10, 8, 12);
    form->setHorizontalSpacing(LABEL_GAP);
    form->setVerticalSpacing(ROW_GAP);
    QComboBox* mount = add_field(
        form, "独立任务功能",
        bound_combo(settings.mount, {"不挂载", MOUNT_STAR_TASK, MOUNT_LOCATION, "购物车", MOUNT_GROUPBUY, "小程序"}));
    QPlainTextEdit* value =
        add_field(form, "任务值 / 链接", bound_text(settings.mount_value, "任务 ID、地址、购物车/团购/小程序链接"));
    value->setMaximumHeight(150);

    QWidget* position =
        position_options(settings, new LocationSelector(context, settings, value, std::move(add_location)));
    QWidget* groupbuy = groupbuy_options(settings);
    form->addRow(position);
    form->addRow(groupbuy);
    // The rows of the panels line up with those of the tab; the merchandise box keeps its own column.
    QList<QWidget*> labels{form->labelForField(mount), form->labelForField(value)};
    for (QWidget* panel : {position, groupbuy}) {
        auto* inner = static_cast<QFormLayout*>(panel->layout());
        for (int row = 0; row < inner->rowCount(); ++row) {
            if (QLayoutItem* label = inner->itemAt(row, QFormLayout::LabelRole)) labels << label->widget();
        }
    }
    share_label_column(content, labels);
    follow(mount, [=, &settings] {
        position->setVisible(settings.mount == MOUNT_LOCATION);
        groupbuy->setVisible(settings.mount == MOUNT_GROUPBUY);
    });
    QScrollArea* area = scrolling_rows(content);
    area->setObjectName("mountSettingsScroll");
    return area;
}

}  // namespace vantelo::authoring
