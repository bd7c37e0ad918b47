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

// A sheet this large is cut into runs that are read at once; the rows must come out as the whole sheet holds them.
TEST(TaskWorkbookLimits, ALargeSheetReadInRunsKeepsItsRowsAndColumns) {
    const auto text = [](const QString& column, const QString& value) {
        return QByteArray(R"(<c r=")") + column.toUtf8() + R"(" t="inlineStr"><is><t>)" + value.toUtf8() +
               "</t></is></c>";
    };
    const QByteArray headers = "<row r=\"1\">" + text("A1", task_header(TaskColumn::Account)) +
                               text("B1", task_header(TaskColumn::Media)) + text("C1", "运营备注") +
                               text("D1", task_header(TaskColumn::Caption)) + "</row>";
    const QByteArray rows = repeated(R"(<row r="N0"><c r="AN0" t="inlineStr"><is><t>甲</t></is></c>)"
                                     R"(<c r="BN0" t="inlineStr"><is><t>视频N.mp4</t></is></c><c r="CN0"><v>N</v></c>)"
                                     R"(<c r="DN0" t="inlineStr"><is><t>文案</t></is></c></row>)"
                                     R"(<row r="N1"><c r="AN1" t="inlineStr"><is><t>乙</t></is></c></row>)",
                                     6000);
    const TempDir folder;
    const QString path = folder.write("任务.xlsx", crafted(headers + rows, {}));

    const TaskRows read = TaskService::read_task(path);
    ASSERT_EQ(read.size(), 6000U);
    EXPECT_EQ(read, read_task_rows(open_task_workbook(path).sheet()));
    EXPECT_EQ(read.back().index, 59998);
    EXPECT_EQ(read.back().media(), "视频6000.mp4");
    EXPECT_EQ(read.back().other_cells.at("运营备注"), 6000);
}

}  // namespace
}  // namespace vantelo::test
