#include "violation/ui/dataset_view.h"

#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>

#include "base/background_job.h"
#include "base/text.h"
#include "shell/ui/widgets.h"

namespace vantelo::violation {

using shell::make_button;
using shell::make_note;

namespace {

// The tick box's indicator: the column is as wide as it and its caption need, which leaves the width to the record.
constexpr int TICK_WIDTH = 28;

}  // namespace

void show_rows_whole(QTableView& table, int most) {
    const auto fit = [&table, most] {
        const QHeaderView& header = *table.horizontalHeader();
        const QHeaderView& rows = *table.verticalHeader();
        const QScrollBar& sideways = *table.horizontalScrollBar();
        const int height = std::max({header.height(), header.sizeHint().height(), header.minimumHeight()}) +
                           std::max(rows.length(), rows.defaultSectionSize()) + 2 * table.frameWidth() +
                           (sideways.maximum() > 0 ? sideways.sizeHint().height() : 0);
        if (table.height() != std::min(height, most) || table.minimumHeight() != table.maximumHeight())
            table.setFixedHeight(std::min(height, most));
    };
    QObject::connect(table.verticalHeader(), &QHeaderView::sectionResized, &table, fit);
    QObject::connect(table.verticalHeader(), &QHeaderView::sectionCountChanged, &table, fit);
    QObject::connect(table.horizontalHeader(), &QHeaderView::geometriesChanged, &table, fit);
    QObject::connect(table.horizontalScrollBar(), &QScrollBar::rangeChanged, &table, fit);
    fit();
}

DatasetView::DatasetView(const QStringList& headers, int page_size, const QString& keyword_hint)
    : page_size_(page_size), table_(shell::make_table(QStringList{"选择"} + headers)) {
    keyword_->setPlaceholderText(keyword_hint);
    connect(keyword_, &QLineEdit::returnPressed, this, &DatasetView::apply_violation_dataset_filter);
    table_->setMinimumHeight(260);
    // The numbers of a page's rows would only take width from what they show.
    table_->verticalHeader()->hide();
    table_->setObjectName("fitted");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    layout->addLayout(build_violation_pager());
    show_page(0);
}

void DatasetView::fit_columns(QList<shell::ReadingColumns::Kind> kinds, Measure measure) {
    columns_ = new shell::ReadingColumns(*table_, QList{shell::ReadingColumns::Kind::Short} + kinds);
    measure_ = std::move(measure);
    show_page(page_);
}

QLayout* DatasetView::build_violation_pager() {
    previous_ = make_button("上一页", {}, this, [this] { show_page(page_ - 1); });
    next_ = make_button("下一页", {}, this, [this] { show_page(page_ + 1); });
    page_label_ = shell::make_label();
    page_label_->setAlignment(Qt::AlignCenter);

    auto* pager = new QHBoxLayout;
    pager->addWidget(make_button("全选本页", {}, this, [this] { set_violation_page_checks(Qt::Checked); }));
    pager->addWidget(make_button("取消本页", {}, this, [this] { set_violation_page_checks(Qt::Unchecked); }));
    pager->addStretch();
    for (QWidget* part : std::initializer_list<QWidget*>{previous_, page_label_, next_}) pager->addWidget(part);
    return pager;
}

QComboBox* DatasetView::add_filter(const QStringList& entries, int value_index) {
    auto* combo = new QComboBox;
    combo->addItems(entries);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    filters_.emplace_back(combo, value_index);
    return combo;
}

QHBoxLayout* DatasetView::build_search_row(QWidget* between) {
    auto* row = new QHBoxLayout;
    row->addWidget(keyword_, 1);
    if (between) row->addWidget(between);
    row->addWidget(make_button("查询", {}, this, &DatasetView::apply_violation_dataset_filter));
    row->addWidget(make_button("重置", {}, this, &DatasetView::reset_violation_dataset_filter));
    return row;
}

void DatasetView::set_violation_dataset_rows(Dataset rows) {
    Dataset shown_before = std::exchange(rows_, std::move(rows));
    apply_violation_dataset_filter();
    // Freeing tens of thousands of rows takes longer than the window may stand still.
    if (shown_before.size() > 1000) {
        BackgroundJob::start(
            this, [old = std::move(shown_before)](const BackgroundJob&) mutable { Dataset().swap(old); }, [] {},
            [](const std::exception&) {});
    }
}

QStringList DatasetView::ticked_ids() const {
    QStringList ids;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (const auto* tick = table_->item(row, 0); tick->checkState() == Qt::Checked)
            ids.append(tick->data(Qt::UserRole).toString());
    }
    return ids;
}

QString DatasetView::current_id() const {
    const QTableWidgetItem* tick = table_->item(table_->currentRow(), 0);
    return tick ? tick->data(Qt::UserRole).toString() : QString();
}

void DatasetView::apply_violation_dataset_filter() {
    const QString keyword = trim(keyword_->text()).toLower();
    filtered_.clear();
    for (const DatasetRow& row : rows_) {
        if (row.haystack.contains(keyword)) filtered_.push_back(&row);
    }
    for (const auto& [combo, index] : filters_) {
        if (combo->currentIndex() <= 0) continue;
        std::erase_if(filtered_, [index = index, wanted = trim(combo->currentText())](const DatasetRow* row) {
            return !violation_filter_value_matches(wanted, row->values[index]);
        });
    }
    show_page(0);
}

void DatasetView::reset_violation_dataset_filter() {
    keyword_->clear();
    for (const auto& filter : filters_) filter.first->setCurrentIndex(0);
    apply_violation_dataset_filter();
}

void DatasetView::show_page(int page) {
    const int total = static_cast<int>(filtered_.size());
    const int pages = std::max(1, (total + page_size_ - 1) / page_size_);
    page_ = std::clamp(page, 0, pages - 1);
    // Emptied first, so that the focus does not pass to whichever record now stands in its row.
    table_->setRowCount(0);
    table_->setRowCount(std::min(page_size_, total - page_ * page_size_));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const DatasetRow& shown = *filtered_[page_ * page_size_ + row];
        auto* tick = new QTableWidgetItem;
        tick->setCheckState(Qt::Unchecked);
        tick->setData(Qt::UserRole, shown.id);
        table_->setItem(row, 0, tick);
        for (int column = 0; const QString& value : shown.values) {
            auto* item = new QTableWidgetItem(value);
            item->setToolTip(shell::plain_tool_tip(value));
            table_->setItem(row, ++column, item);
        }
    }
    if (columns_) {
        columns_->set_text_widths(0, TICK_WIDTH, TICK_WIDTH);
        measure_(*table_, *columns_);
    }
    page_label_->setText(fmt("第 {} / {} 页 · 共 {} 条", page_ + 1, pages, total));
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < pages - 1);
}

void DatasetView::set_violation_page_checks(Qt::CheckState state) {
    for (int row = 0; row < table_->rowCount(); ++row) table_->item(row, 0)->setCheckState(state);
}

void refill_choices(QComboBox& combo, const QStringList& entries) {
    const QSignalBlocker quiet(combo);
    const QString first = combo.itemText(0);
    const QString chosen = combo.currentText();
    combo.clear();
    combo.addItems(QStringList{first} + entries);
    combo.setCurrentText(chosen);
}

void place_in_scroll_area(QLayout* content, const Placement& place) {
    auto* area = new QScrollArea;
    place(area);
    auto* view = new QWidget;
    view->setObjectName("scrolled");
    view->setLayout(content);
    area->setWidget(view);
    area->setWidgetResizable(true);
}

}  // namespace vantelo::violation
