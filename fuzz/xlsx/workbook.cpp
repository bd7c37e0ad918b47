// A workbook from outside: opened, read cell by cell and as task rows both ways, saved, and opened again.
//
// An input that begins like a zip archive is the whole file. Any other input is the markup of the parts that the
// readers take apart, separated by lines "@@": the sheet, the shared strings, the styles and the workbook. They are
// packed behind fixed relationships, so that mutations land in the readers and not in deflated bytes with a checksum.
#include <cstdlib>

#include "store/workbook/task_service.h"
#include "store/workbook/task_sheet.h"
#include "support/input_file.h"
#include "xlsx/detail/zip_archive.h"
#include "xlsx/workbook.h"

using namespace vantelo;

namespace {

constexpr auto CONTENT_TYPES = R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>)";

constexpr auto PACKAGE_RELATIONSHIPS = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Target="xl/workbook.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"/>
</Relationships>)";

constexpr auto WORKBOOK_RELATIONSHIPS = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Target="worksheets/sheet1.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"/>
<Relationship Id="rId2" Target="sharedStrings.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/>
<Relationship Id="rId3" Target="styles.xml"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"/>
</Relationships>)";

constexpr auto WORKBOOK = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="任务" sheetId="1" r:id="rId1"/></sheets>
</workbook>)";

QByteArray packed_parts(const QByteArray& input) {
    const QList<QByteArray> lines = input.split('\n');
    QByteArrayList markup = {QByteArray()};
    for (const QByteArray& line : lines) {
        if (line == "@@") {
            markup.append(QByteArray());
        } else {
            if (!markup.back().isEmpty()) markup.back() += '\n';
            markup.back() += line;
        }
    }
    while (markup.size() < 4) markup.append(QByteArray());
    return xlsx::detail::ZipArchive(QByteArray())
        .changed({
            {"[Content_Types].xml", CONTENT_TYPES},
            {"_rels/.rels", PACKAGE_RELATIONSHIPS},
            {"xl/_rels/workbook.xml.rels", WORKBOOK_RELATIONSHIPS},
            {"xl/worksheets/sheet1.xml", markup[0]},
            {"xl/sharedStrings.xml", markup[1]},
            {"xl/styles.xml", markup[2]},
            {"xl/workbook.xml", markup[3].isEmpty() ? QByteArray(WORKBOOK) : markup[3]},
        });
}

void read_every_cell(const xlsx::Sheet& sheet) {
    for (const int row : sheet.row_numbers())
        for (const xlsx::Cell& cell : sheet.cells(row)) (void)xlsx::cell_text(cell.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QString path;
    if (input.startsWith("PK")) {
        path = fuzz::write_input("task.xlsx", data, size);
    } else {
        const QByteArray file = packed_parts(input);
        path = fuzz::write_input("task.xlsx", reinterpret_cast<const uint8_t*>(file.constData()),
                                 static_cast<size_t>(file.size()));
    }
    std::optional<xlsx::Workbook> workbook;
    try {
        workbook.emplace(xlsx::Workbook::open(path));
        read_every_cell(workbook->sheet());
    } catch (const std::exception&) {
        return 0;
    }
    // The task reader cuts the sheet into runs where it can, and must read what the workbook reads.
    std::optional<TaskRows> task_rows;
    try {
        task_rows = TaskService::read_task(path);
    } catch (const std::exception&) {
    }
    if (task_rows && *task_rows != read_task_rows(workbook->sheet())) std::abort();
    // A damaged entry that nothing read may still make the archive refuse to be packed again, with FormatError.
    // What is packed opens again.
    QByteArray saved;
    try {
        saved = workbook->to_bytes();
    } catch (const xlsx::FormatError&) {
        return 0;
    }
    const QString again = fuzz::write_input("saved.xlsx", reinterpret_cast<const uint8_t*>(saved.constData()),
                                            static_cast<size_t>(saved.size()));
    try {
        read_every_cell(xlsx::Workbook::open(again).sheet());
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
