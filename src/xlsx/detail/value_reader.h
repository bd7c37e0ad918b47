// Turns a cell element into its value.
#pragma once

#include "xlsx/cell.h"
#include "xlsx/detail/styles.h"

namespace vantelo::xlsx::detail {

class ValueReader {
public:
    // `shared_strings` is the root of that part, or empty.
    ValueReader(Node shared_strings, const Styles& styles, bool dates_from_1904);

    // A workbook is read by one thread at a time: the reader keeps the last text of each column.
    CellValue read(Node cell, int column) const;

private:
    // A column mostly repeats its text from row to row, and its copy is shared rather than decoded again.
    struct LastText {
        std::string stored;
        QString text;
    };

    QString inline_string(Node item, int column) const;
    QString shared_string(const char* position) const;
    CellValue number_or_date(const char* stored, size_t style) const;

    std::vector<QString> shared_strings_;
    const Styles& styles_;
    bool dates_from_1904_;
    mutable std::vector<LastText> last_texts_;
};

}  // namespace vantelo::xlsx::detail
