// A task workbook from elsewhere may be small on the disk and vast once unpacked.
#include "store/workbook/task_service.h"

#include "base/text.h"
#include "store/workbook/task_sheet.h"
#include "support/checks.h"
#include "support/temp_dir.h"
#include "xlsx/detail/zip_archive.h"

namespace vantelo::test {
namespace {

using xlsx::detail::ZipArchive;

QByteArray repeated(const QByteArray& pattern, int count) {
    QByteArray text;
    for (int index = 1; index <= count; ++index) text += QByteArray(pattern).replace("N", QByteArray::number(index));
    return text;
}

// A task sheet with only its headers, whose sheet and shared strings are then replaced.
QByteArray crafted(const QByteArray& sheet_data, const QByteArray& strings) {
    xlsx::Workbook workbook = blank_task_workbook();
    const ZipArchive file(workbook.to_bytes());
    xlsx::detail::ZipChanges parts = {
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet_data + "</sheetData></worksheet>"}};
    if (!strings.isEmpty()) {
        const QString relations = "xl/_rels/workbook.xml.rels";
        parts[relations] = file.read(relations, 1 << 20)
                               .replace("</Relationships>",
                                        R"(<Relationship Id="rId9" Type="t/sharedStrings" Target="sharedStrings.xml"/>)"
                                        "</Relationships>");
        parts["xl/sharedStrings.xml"] = "<sst>" + strings + "</sst>";
    }
    return file.changed(parts);
}

TEST(TaskWorkbookLimits, AFileBeyondWhatATaskHoldsIsRefusedWithASentence) {
    const TempDir folder;
    const int rows = TASK_WORKBOOK_LIMITS.rows;
    const int strings = TASK_WORKBOOK_LIMITS.shared_strings;
    struct Case {
        QByteArray sheet;
        QByteArray strings;
        QString refusal;
    };
    const Case cases[] = {
        {repeated(R"(<row r="N"/>)", rows), {}, {}},
        {repeated(R"(<row r="N"/>)", rows + 1), {}, fmt("表格超过 {} 行，超出可以读取的上限，已拒绝打开", rows)},
        {repeated(R"(<x:row r="N"></x:row>)", rows + 1), {}, fmt("表格超过 {} 行", rows)},
        {R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", repeated("<si><t>N</t></si>", strings), {}},
        {R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", repeated("<si><t>N</t></si>", strings + 1),
         fmt("表格中的不同文字超过 {} 条，超出可以读取的上限，已拒绝打开", strings)},
    };
    for (const auto& [sheet, shared, refusal] : cases) {
        const QString path = folder.write("任务.xlsx", crafted(sheet, shared));
        if (refusal.isEmpty()) {
            EXPECT_NO_THROW(TaskService::read_task(path)) << sheet.size();
        } else {
            EXPECT_THAT(thrown_message([&] { TaskService::read_task(path); }), HasText(refusal));
        }
    }
}

}  // namespace
}  // namespace vantelo::test
