#include "authoring/location/ui/poi_search_dialog.h"

#include "base/text.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {

using namespace shell;

PoiSearchDialog::PoiSearchDialog(PoiStore& store, DouyinPoiSearchClient client, Prompts& prompts, QWidget* parent)
    : QDialog(parent), store_(store), client_(std::move(client)), prompts_(prompts) {
    setWindowTitle("查询并保存抖音地址");
    setMinimumSize(1120, 680);
    resize(1280, 760);
    status_ = make_label("请输入店名或地点关键词，系统会从抖音官方 POI 地址库查询。", "muted");
    status_->setWordWrap(true);
    build_table();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(build_query_row());
    layout->addWidget(status_);
    layout->addWidget(table_, 1);
    layout->addLayout(build_buttons());
    keyword_->setFocus();
}

void PoiSearchDialog::done(int result) {
    closed_ = true;
    worker_.cancel();
    QDialog::done(result);
}

QLayout* PoiSearchDialog::build_query_row() {
    keyword_ = new QLineEdit;
    keyword_->setAccessibleName("关键词");
    keyword_->setPlaceholderText("输入店名或地点关键词，例如：北京故宫");
    connect(keyword_, &QLineEdit::returnPressed, this, &PoiSearchDialog::search);
    city_ = new QLineEdit;
    city_->setAccessibleName("城市");
    city_->setPlaceholderText("城市（可选，例如：北京）");
    search_button_ = make_button("查询抖音地址", "primary", this, &PoiSearchDialog::search);

    auto* row = new QHBoxLayout;
    row->addWidget(keyword_, 2);
    row->addWidget(city_, 1);
    row->addWidget(search_button_);
    return row;
}

void PoiSearchDialog::build_table() {
    constexpr std::array COLUMN_WIDTHS{230, 250, 340, 90, 120, 120, 120};
    table_ = make_table({"POI ID", "POI 名称", "地址", "国家", "省", "市", "区"});
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int column = 0; column < table_->columnCount(); ++column)
        table_->setColumnWidth(column, COLUMN_WIDTHS[column]);
    // A screen narrower than these widths takes the room from every column rather than scroll sideways, and the
    // address takes what is left over.
    constexpr int ADDRESS = 2;
    new ColumnFit(*table_, {COLUMN_WIDTHS.begin(), COLUMN_WIDTHS.end()}, {}, ADDRESS);
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            [this] { save_button_->setEnabled(table_->selectionModel()->hasSelection()); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, &PoiSearchDialog::save_selected);
}

QLayout* PoiSearchDialog::build_buttons() {
    save_button_ = make_button("保存选中地址", "primary", this, &PoiSearchDialog::save_selected);
    save_button_->setEnabled(false);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(make_button("取消", {}, this, &QDialog::reject));
    row->addWidget(save_button_);
    return row;
}

void PoiSearchDialog::search() {
    const PoiQuery query{.keyword = trim(keyword_->text()), .city = city_->text()};
    if (text_length(query.keyword) < MIN_POI_KEYWORD_LENGTH) {
        return prompts_.information("请输入关键词", "请输入至少 2 个字符的店名或地点关键词。");
    }
    if (worker_.running()) return;

    results_.clear();
    table_->setRowCount(0);
    search_button_->setEnabled(false);
    save_button_->setEnabled(false);
    status_->setText("正在查询抖音官方 POI 地址库…");
    worker_ = BackgroundJob::start(
        this, [client = client_, query](const BackgroundJob& job) { return client.search(query, job.stop()); },
        [this](PoiSearchResult result) { show_results(std::move(result)); },
        [this](const std::exception& error) { show_error(error_message(error)); });
}

void PoiSearchDialog::show_results(PoiSearchResult result) {
    search_button_->setEnabled(true);
    results_ = std::move(result.items);
    table_->setRowCount(static_cast<int>(results_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const FoundPoi& found = results_[row];
        const QStringList texts{found.item.poi_id, found.item.poi_name, found.item.address, found.country,
                                found.province,    found.item.city,     found.district};
        for (int column = 0; column < texts.size(); ++column) {
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
        }
    }
    status_->setText(results_.empty() ? "没有查询到匹配地址，请更换关键词或补充城市后重试。"
                                      : fmt("查询到 {} 条地址，请核对名称和完整地址后选择保存。", results_.size()));
}

void PoiSearchDialog::show_error(const QString& message) {
    if (closed_) return;
    search_button_->setEnabled(true);
    status_->setText("查询失败：" + message);
    prompts_.warning("POI 查询失败", message);
}

void PoiSearchDialog::save_selected() {
    const int row = table_->currentRow();
    if (row < 0 || row >= std::ssize(results_)) return prompts_.information("请选择地址", "请先选择一条查询结果。");
    try {
        selected_item_ = store_.upsert_poi(results_[row].item);
    } catch (const Error& error) {
        return prompts_.warning("地址保存失败", error.message());
    }
    accept();
}

}  // namespace vantelo::authoring
