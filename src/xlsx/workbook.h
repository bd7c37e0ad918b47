// An xlsx file in memory. Only its active sheet can be read and edited; whatever is not edited is saved as it came.
#pragma once

#include <QByteArray>
#include <limits>
#include <memory>

#include "xlsx/sheet.h"

namespace vantelo::xlsx {

// What a reader expects a file to hold at most. A file beyond it is refused before its sheet is parsed, so that a
// small file that unpacks into millions of rows or strings claims no memory for them.
struct Limits {
    int rows = MAX_ROW;
    int shared_strings = std::numeric_limits<int>::max();
};

class Workbook {
public:
    // Reads the whole file at once and keeps no handle on it. Throws IoError and FormatError.
    static Workbook open(const QString& path, const Limits& limits = {});
    static Workbook create(const QString& sheet_title = "Sheet");

    Workbook(Workbook&&) noexcept;
    ~Workbook();

    Sheet& sheet();
    const Sheet& sheet() const;

    // Gives an author to the comments of the active sheet that have none.
    void name_anonymous_comments(const QString& author);

    // The content of the file, for the caller to put on disk.
    QByteArray to_bytes();

private:
    struct Parts;
    Workbook(QByteArray file, const Limits& limits);

    std::unique_ptr<Parts> parts_;
};

}  // namespace vantelo::xlsx
