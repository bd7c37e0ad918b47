#include "authoring/wizard/ui/poi_multi_select_dialog.h"

#include "authoring/wizard/ui/form_fields.h"
#include "base/text.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {

using namespace shell;

namespace {

enum Column { TICK, NAME, CITY, ADDRESS, ID };
// Narrow, as the dialog's width is fixed and the address wants every pixel of it.
constexpr int CELL_PADDING = 2;
// What a cell keeps beside its padding, so that a text as wide as its room is not elided: the style's margins on
// either side, the grid's line and a pixel of slack.
constexpr int MARGINS = 2 * CELL_PADDING + 8;

// The runs of digits of a text, each standing for its number, and the texts between them.
QStringList number_runs(const QString& text) {
    QStringList runs;
    for (int at = 0; at < text.size();) {
        int end = at + 1;
        while (end < text.size() && text[end].isDigit() == text[at].isDigit()) ++end;
        runs << text.mid(at, end - at);
        at = end;
    }
    return runs;
}

// As a reader orders names: "2号" before "12号".
bool by_numbers_in(const QString& left, const QString& right) {
    const QStringList lefts = number_runs(left);
    const QStringList rights = number_runs(right);
    for (int run = 0; run < std::min(lefts.size(), rights.size()); ++run) {
        const QString& a = lefts[run];
        const QString& b = rights[run];
        if (a == b) continue;
        if (a[0].isDigit() && b[0].isDigit()) {
            const auto value = [](const QString& digits) {
                int first = 0;
                while (first + 1 < digits.size() && digits[first] == '0') ++first;
                return digits.mid(first);
            };
            const QString x = value(a);
            const QString y = value(b);
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return text_less(x, y);
            return a.size() < b.size();
        }
        return text_less(a, b);
    }
    return lefts.size() < rights.size();
}

}  // namespace

void sort_for_reading(std::vector<PoiItem>& items) {
    std::ranges::stable_sort(items, [](const PoiItem& left, const PoiItem& right) {
        const bool same_city = trim(left.city) == trim(right.city);
        return same_city ? by_numbers_in(trim(left.poi_name), trim(right.poi_name))
                         : text_less(trim(left.city), trim(right.city));
    });
}

PoiMultiSelectDialog::PoiMultiSelectDialog(std::vector<PoiItem> items, const QStringList& selected_ids,
                                           Prompts& prompts, QWidget* parent)
    : QDialog(parent), items_(std::move(items)), prompts_(prompts) {
    sort_for_reading(items_);
    setWindowTitle("选择挂载地址（可多选）");
    setMinimumSize(900, 600);
    resize(1040, 680);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_label("选择本任务可使用的挂载地址", "title"));
    // Its lines break between words, never as "已" over "选地址".
    auto* note = new NaturalLabel;
    note->set_pieces({"可同时", "勾选", "多个地址。", "生成任务时，", "系统会", "优先", "按每条", "视频文案中的",
                      "地名", "匹配", "对应 ", "POI；", "没有", "匹配到时", "使用", "第一个", "已选地址。"});
    layout->addWidget(note);
    QTableWidget* table = build_table(selected_ids);
    layout->addWidget(table, 1);
    fit_columns(*table);
    QPushButton* confirm = make_button("确认选择", "primary", this, &PoiMultiSelectDialog::accept_selection);
    confirm->setMinimumWidth(160);
    layout->addLayout(row_of({make_button("全选 / 取消全选", {}, this, &PoiMultiSelectDialog::toggle_all), nullptr,
                              make_button("取消", {}, this, &QDialog::reject), confirm}));
}

QTableWidget* PoiMultiSelectDialog::build_table(const QStringList& selected_ids) {
    QTableWidget* table = make_table({"选择", "POI名称", "城市", "完整地址", "POI ID"});
    table->setObjectName("poiChoices");
    table->setStyleSheet(QString("QTableView::item { padding: 0 %1px; }").arg(CELL_PADDING));
    table->verticalHeader()->setMinimumSectionSize(62);
    table->verticalHeader()->setDefaultSectionSize(62);
    // The numbers of the rows would only take width from the addresses.
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->horizontalHeader()->setMinimumSectionSize(40);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setSectionResizeMode(TICK, QHeaderView::Fixed);
    // Cities and ids are shown whole; a name breaks only at its natural breaks and keeps its end; the address gives
    // way first.
    wrap_names(*table, NAME);
    wrap_free_text(*table, ADDRESS);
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
            auto* cell = new QTableWidgetItem(text);
            cell->setToolTip(plain_tool_tip(text));
            table->setItem(row, column++, cell);
        }
    }
    return table;
}

// The name, and after it the address, is as wide as it needs to stand whole in the row's two lines while there is
// room; the address takes the rest.
void PoiMultiSelectDialog::fit_columns(QTableWidget& table) {
    // Measured in the type that the dialog's style gives it.
    table.ensurePolished();
    const QHeaderView& header = *table.horizontalHeader();
    const auto content = [&](int column) {
        return std::max(widest_text(table, column) + MARGINS, header.sectionSizeHint(column));
    };
    // The ticks take no more than their boxes and the caption need, the address wants the width.
    const int tick =
        std::max(header.sectionSizeHint(TICK), ticks_.empty() ? 0 : ticks_.front()->sizeHint().width() + 8);
    auto* columns = new ColumnFit(table, {tick, content(NAME), content(CITY), content(ADDRESS), content(ID)},
                                  {TICK, CITY, ID}, ADDRESS);
    const QFontMetrics metrics = table.fontMetrics();
    const auto in_two_lines = [&](const QString& text) { return shell::width_with_whole_pieces(metrics, text, 2); };
    int names = 0;
    int addresses = 0;
    for (const PoiItem& item : items_) {
        names = std::max(names, in_two_lines(item.poi_name));
        addresses = std::max(addresses, in_two_lines(item.address));
    }
    columns->set_floor(NAME, names + MARGINS);
    columns->set_floor(ADDRESS, addresses + MARGINS);
    columns->set_least(NAME, name_least(table, MARGINS));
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
