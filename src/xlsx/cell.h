// Cell values and cell addresses. Rows and columns count from 1.
#pragma once

#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"

namespace vantelo::xlsx {

// The file is no workbook, is damaged, or is too large to be a real one.
struct FormatError : ValueError {
    explicit FormatError(const QString& reason)
        : ValueError("表格文件已损坏或不是有效的 XLSX 文件：" + reason + "。") {}
};

inline constexpr int MAX_ROW = 1048576;
inline constexpr int MAX_COLUMN = 16384;

// A formula cell has the value that the spreadsheet program last calculated.
using CellValue = std::variant<std::monostate, QString, qint64, double, bool, QDateTime>;

// Untrimmed. A time reads "YYYY-MM-DD HH:MM:SS", a truth value "True" or "False".
QString cell_text(const CellValue& value);
// False for no value, an empty text, zero and false.
bool holds_value(const CellValue& value);

struct Address {
    int row = 1;
    int column = 1;

    // From a text such as "B12". Throws FormatError.
    static Address parse(std::string_view text);
    std::string text() const;
};

struct Range {
    Address first;
    Address last;

    std::string text() const { return first.text() + ":" + last.text(); }
};

std::string column_letters(int column);
// Above MAX_COLUMN when there is no such column.
int column_number(std::string_view letters);

}  // namespace vantelo::xlsx
