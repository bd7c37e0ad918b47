// Turns a cell element into its value.
#pragma once

#include "xlsx/cell.h"
#include "xlsx/detail/styles.h"

namespace vantelo::xlsx::detail {

// The last text of each column, kept by one thread: a column mostly repeats its text from row to row, and its copy
// is shared rather than decoded again.
class ColumnTexts {
public:
    // The text of a plain inline string, as the file stores it.
    const QString& text(int column, const char* stored);

private:
    struct LastText {
        std::string stored;
        QString text;
    };
    std::vector<LastText> last_;
};

class ValueReader {
public:
    // `shared_strings` is the root of that part, or empty.
    ValueReader(Node shared_strings, const Styles& styles, bool dates_from_1904);

    // Several threads may read at once, each with texts of its own.
    CellValue read(Node cell, int column, ColumnTexts& texts) const;
    // A workbook is read by one thread at a time: the reader keeps the last text of each column.
    CellValue read(Node cell, int column) const { return read(cell, column, last_texts_); }

private:
    static QString inline_string(Node item, int column, ColumnTexts& texts);
    QString shared_string(const char* position) const;
    CellValue number_or_date(const char* stored, size_t style) const;

    std::vector<QString> shared_strings_;
    const Styles& styles_;
    bool dates_from_1904_;
    mutable ColumnTexts last_texts_;
};

}  // namespace vantelo::xlsx::detail
