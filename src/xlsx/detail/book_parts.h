// What every reader of a workbook opens first: its package, the active sheet's part, its formats and its texts.
#pragma once

#include "xlsx/detail/package.h"
#include "xlsx/detail/value_reader.h"
#include "xlsx/workbook.h"

namespace vantelo::xlsx::detail {

// The sheet itself is left unparsed. Throws FormatError.
struct BookParts {
    BookParts(QByteArray file, const Limits& limits);

    Node optional_root(const QString& part) { return part.isEmpty() ? Node() : package.root(part); }

    Package package;
    QString workbook_part;
    QString sheet_part;
    QString styles_part;
    Styles styles;
    ValueReader values;
};

}  // namespace vantelo::xlsx::detail
