// A table of the violation history with its keyword, filters, ticks and pager.
#pragma once

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "shell/ui/column_fit.h"
#include "violation/control/datasets.h"

namespace vantelo::violation {

// The table is as tall as its header and its rows, up to `most`, so that a page that scrolls does not hold a second
// scroll box that cuts a row at its edge.
void show_rows_whole(QTableView& table, int most);

// The widget is the table over its pager. The owner places the search row and the filters.
class DatasetView : public QWidget {
public:
    // `headers` are those after the tick column.
    DatasetView(const QStringList& headers, int page_size, const QString& keyword_hint);

    QTableWidget& table() const { return *table_; }
    // The first entry filters nothing.
    QComboBox* add_filter(const QStringList& entries, int value_index);
    // The keyword, then `between`, then "查询" and "重置".
    QHBoxLayout* build_search_row(QWidget* between = nullptr);

    void set_violation_dataset_rows(Dataset rows);
    // Widths by what each column must show, `kinds` after the tick column; `measure` reads them off every page shown.
    using Measure = std::function<void(const QTableWidget&, shell::ReadingColumns&)>;
    void fit_columns(QList<shell::ReadingColumns::Kind> kinds, Measure measure);

    // Ticks last only until the page is drawn again.
    QStringList ticked_ids() const;
    // Of the row that has the focus; empty without one.
    QString current_id() const;

private:
    QLayout* build_violation_pager();
    void apply_violation_dataset_filter();
    void reset_violation_dataset_filter();
    void show_page(int page);
    void set_violation_page_checks(Qt::CheckState state);

    const int page_size_;
    QTableWidget* table_;
    shell::ReadingColumns* columns_ = nullptr;
    Measure measure_;
    QLineEdit* keyword_ = new QLineEdit(this);
    std::vector<std::pair<QComboBox*, int>> filters_;
    QLabel* page_label_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;

    Dataset rows_;
    std::vector<const DatasetRow*> filtered_;
    int page_ = 0;
};

// Keeps the first entry, and the choice when it is still offered.
void refill_choices(QComboBox& combo, const QStringList& entries);
// Where a part goes: into a layout, or a tab.
using Placement = std::function<void(QWidget*)>;
// The frame takes its place before the content goes in, so that the finished content moves only once: a part that
// moves after it has been styled is styled again.
void place_in_scroll_area(QLayout* content, const Placement& place);

}  // namespace vantelo::violation
