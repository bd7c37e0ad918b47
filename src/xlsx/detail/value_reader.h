// Turns a cell element into its value.
#pragma once

#include "xlsx/cell.h"
#include "xlsx/detail/styles.h"

namespace vantelo::xlsx::detail {

class ValueReader {
public:
    // `shared_strings` is the root of that part, or empty.
    ValueReader(Node shared_strings, const Styles& styles, bool dates_from_1904);

    CellValue read(Node cell) const;

private:
    QString shared_string(const char* position) const;
    CellValue number_or_date(const char* stored, size_t style) const;

    std::vector<QString> shared_strings_;
    const Styles& styles_;
    bool dates_from_1904_;
};

}  // namespace vantelo::xlsx::detail
