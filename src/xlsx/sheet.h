// One worksheet: its cells, and how the spreadsheet program shows them.
#pragma once

#include <QStringList>
#include <span>
#include <vector>

#include "xlsx/cell.h"

namespace vantelo::xlsx {

namespace detail {
class CellGrid;
class Styles;
class ValueReader;
}  // namespace detail

struct Cell {
    int column = 1;
    CellValue value;
};

// The styles of one row's cells, to give to others.
struct RowStyle {
    int last_column = 0;
    // By column from left to right, without the default style.
    std::vector<std::pair<int, unsigned>> styles;
};

// A dropdown that allows blanks and refuses any other entry.
struct ListValidation {
    Range range;
    QStringList choices;
    QString error_title;
    QString error_message;
};

// Belongs to its Workbook. Reading throws FormatError for a damaged cell.
class Sheet {
public:
    Sheet(detail::CellGrid& grid, detail::Styles& styles, const detail::ValueReader& values)
        : grid_(grid), styles_(styles), values_(values) {}

    // The rows that have cells, ascending. A cell counts even when it is only styled.
    std::vector<int> row_numbers() const;
    // 0 for an empty sheet.
    int last_row() const;
    // Those that hold a value, from left to right.
    std::vector<Cell> cells(int row) const;
    CellValue value(int row, int column) const;
    QString text(int row, int column) const { return cell_text(value(row, column)); }

    // Always a string, whatever it looks like; an empty text leaves the cell empty. Both keep the style.
    void set_text(int row, int column, const QString& text);
    // The same for the row's cells from column 1 on, at once; a null entry leaves its cell as it is.
    void set_texts(int row, std::span<const QString* const> texts);
    void clear_row(int row, int last_column = MAX_COLUMN);
    void delete_rows_after(int row);

    void copy_row_style(int from_row, int to_row, int last_column) {
        set_row_style(to_row, row_style(from_row, last_column));
    }
    // Of the cells up to `last_column`.
    RowStyle row_style(int row, int last_column) const;
    // Up to the style's last column, the row's cells get its styles and lose any other.
    void set_row_style(int row, const RowStyle& style);
    // Every cell that the row has.
    void make_row_bold(int row);
    void set_column_width(int column, double width);

    // Replaces all validations of the sheet.
    void set_validations(const std::vector<ListValidation>& validations);
    void set_auto_filter(const Range& range);
    // Row 1 stays visible, and the sheet opens at its top with A2 selected.
    void freeze_header_row();

private:
    detail::CellGrid& grid_;
    detail::Styles& styles_;
    const detail::ValueReader& values_;
};

}  // namespace vantelo::xlsx
