#include "authoring/wizard/ui/caption_pool_panel.h"

#include "authoring/wizard/ui/form_fields.h"
#include "base/error.h"
#include "base/text.h"
#include "shell/ui/widgets.h"
#include "store/captions/caption_file.h"

namespace vantelo::authoring {
namespace {

using namespace shell;

constexpr std::array COLUMNS{&CopywritingItem::caption, &CopywritingItem::topic, &CopywritingItem::account,
                             &CopywritingItem::video, &CopywritingItem::source};

}  // namespace

CaptionPoolPanel::CaptionPoolPanel(TaskSettings& settings, Prompts& prompts)
    : settings_(settings), prompts_(prompts), table_(readable_table(new QTableWidget(0, COLUMNS.size()))) {
    table_->setHorizontalHeaderLabels({"文案", "话题", "指定账号", "指定视频", "来源"});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (const int column : {0, 1}) table_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    table_->setMinimumHeight(230);
    for (const CopywritingItem& item : settings.copywriting_items) append_row(item);
    connect(table_, &QTableWidget::itemChanged, this, &CaptionPoolPanel::store_items);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addLayout(build_actions());
    layout->addWidget(table_, 1);
}

QLayout* CaptionPoolPanel::build_actions() {
    QComboBox* strategy = bound_combo(
        settings_.copywriting_strategy,
        {CAPTION_STRATEGY_CYCLE, CAPTION_STRATEGY_SHUFFLE, CAPTION_STRATEGY_PER_ACCOUNT, "指定账号/视频优先"});
    // Not as wide as its longest rule, which its list shows whole: in a narrow window the row then holds the buttons
    // without sideways scrolling. Where there is room it takes a third of what the row has over.
    strategy->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    strategy->setMinimumContentsLength(8);
    strategy->setAccessibleName("写入规则");
    rule_label_ = make_label("写入规则");
    // The label and its box stand as in the forms above, whose margin the row keeps.
    QHBoxLayout* rule = row_of({rule_label_, strategy});
    rule->setSpacing(LABEL_GAP);
    QHBoxLayout* row = row_of({nullptr, make_button("＋ 新增一条", {}, this, &CaptionPoolPanel::add_copywriting_row),
                               make_button("删除选中", {}, this, &CaptionPoolPanel::remove_copywriting_rows),
                               make_button("清空文案池", {}, this, &CaptionPoolPanel::clear_copywriting_pool),
                               make_button("导出文案池", {}, this, &CaptionPoolPanel::export_copywriting_pool)});
    row->insertLayout(0, rule, 1);
    row->setStretch(1, 2);
    row->setContentsMargins(6, 0, 0, 0);
    return row;
}

void CaptionPoolPanel::set_copywriting_items(const CaptionPool& items) {
    table_->setRowCount(0);
    for (const CopywritingItem& item : items) append_row(item);
    store_items();
}

void CaptionPoolPanel::append_row(const CopywritingItem& item) {
    const QSignalBlocker quiet(table_);
    const int row = table_->rowCount();
    table_->insertRow(row);
    int column = 0;
    for (const auto field : COLUMNS) table_->setItem(row, column++, new QTableWidgetItem(item.*field));
}

void CaptionPoolPanel::store_items() {
    settings_.copywriting_items.clear();
    for (int row = 0; row < table_->rowCount(); ++row) {
        CopywritingItem item;
        int column = 0;
        for (const auto field : COLUMNS) item.*field = trim(table_->item(row, column++)->text());
        if (item.usable()) settings_.copywriting_items.push_back(item);
    }
}

void CaptionPoolPanel::add_copywriting_row() {
    CopywritingItem blank;
    blank.source = "手动新增";
    append_row(blank);
    table_->setCurrentCell(table_->rowCount() - 1, 0);
    table_->editItem(table_->currentItem());
}

void CaptionPoolPanel::remove_copywriting_rows() {
    std::set<int, std::greater<>> rows;
    for (const QModelIndex& cell : table_->selectionModel()->selectedIndexes()) rows.insert(cell.row());
    for (const int row : rows) table_->removeRow(row);
    store_items();
}

void CaptionPoolPanel::clear_copywriting_pool() {
    if (table_->rowCount() > 0 && prompts_.question("清空文案池", "确认清空当前文案池吗？")) set_copywriting_items({});
}

void CaptionPoolPanel::export_copywriting_pool() {
    if (settings_.copywriting_items.empty()) return prompts_.warning("没有内容", "文案池中还没有可导出的内容。");
    const QString path = prompts_.save_file("导出文案池", "文案池.xlsx", "Excel 工作簿 (*.xlsx)");
    if (path.isEmpty()) return;
    try {
        prompts_.information("导出完成",
                             "文案池已保存到：\n" + export_copywriting_xlsx(path, settings_.copywriting_items));
    } catch (const std::exception& error) {
        prompts_.warning("导出失败", error_message(error));
    }
}

}  // namespace vantelo::authoring
