#include "authoring/wizard/ui/poi_multi_select_dialog.h"

#include "authoring/wizard/ui/form_fields.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {

using namespace shell;

PoiMultiSelectDialog::PoiMultiSelectDialog(std::vector<PoiItem> items, const QStringList& selected_ids,
                                           Prompts& prompts, QWidget* parent)
    : QDialog(parent), items_(std::move(items)), prompts_(prompts) {
    setWindowTitle("选择挂载地址（可多选）");
    setMinimumSize(900, 600);
    resize(1040, 680);
    QVBoxLayout* layout = section_intro(this, "选择本任务可使用的挂载地址",
                                        "可同时勾选多个地址。生成任务时，系统会优先按每条视频文案中的地名匹配对应 POI；"
                                        "没有匹配到时使用第一个已选地址。");
    layout->addWidget(build_table(selected_ids), 1);
    QPushButton* confirm = make_button("确认选择", "primary", this, &PoiMultiSelectDialog::accept_selection);
    confirm->setMinimumWidth(160);
    layout->addLayout(row_of({make_button("全选 / 取消全选", {}, this, &PoiMultiSelectDialog::toggle_all), nullptr,
                              make_button("取消", {}, this, &QDialog::reject), confirm}));
}

QWidget* PoiMultiSelectDialog::build_table(const QStringList& selected_ids) {
    QTableWidget* table = make_table({"选择", "POI名称", "城市", "完整地址", "POI ID"});
    table->verticalHeader()->setMinimumSectionSize(62);
    table->verticalHeader()->setDefaultSectionSize(62);
    for (const auto& [column, width] : {std::pair{0, 82}, {1, 230}, {2, 140}, {4, 210}}) {
        table->setColumnWidth(column, width);
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);

    for (const PoiItem& item : items_) {
        auto* tick = ticks_.emplace_back(new QCheckBox);
        tick->setObjectName("poiTick");
        tick->setChecked(selected_ids.contains(item.poi_id));
        tick->setCursor(Qt::PointingHandCursor);
        tick->setToolTip("点击此区域勾选地址");
        const int row = table->rowCount();
        table->insertRow(row);
        table->setCellWidget(row, 0, tick);
        int column = 1;
        for (const QString& text : {item.poi_name, item.city, item.address, item.poi_id}) {
            table->setItem(row, column++, new QTableWidgetItem(text));
        }
    }
    return table;
}

std::vector<PoiItem> PoiMultiSelectDialog::selected_items() const {
    std::vector<PoiItem> selected;
    for (size_t row = 0; row < items_.size(); ++row) {
        if (ticks_[row]->isChecked()) selected.push_back(items_[row]);
    }
    return selected;
}

void PoiMultiSelectDialog::toggle_all() {
    const bool all_ticked = std::ranges::all_of(ticks_, &QCheckBox::isChecked);
    for (QCheckBox* tick : ticks_) tick->setChecked(!all_ticked);
}

void PoiMultiSelectDialog::accept_selection() {
    if (selected_items().empty()) return prompts_.warning("尚未选择", "请至少勾选一个挂载地址。");
    accept();
}

}  // namespace vantelo::authoring
