// Reading a sheet at once, cut into runs of rows, must give what reading it as a workbook gives, in every form that
// the programs which write workbooks use, and must leave the forms that it cannot cut plainly to the workbook.
#include "xlsx/sheet_rows.h"

#include <thread>

#include "base/text.h"
#include "support/checks.h"
#include "support/temp_dir.h"
#include "xlsx/detail/zip_archive.h"

namespace vantelo::test {
namespace {

using namespace xlsx;
using xlsx::detail::ZipArchive;

// Large enough that the rows are cut into several runs.
constexpr int ROWS = 4000;

QByteArray repeated(const QByteArray& row, int count) {
    QByteArray rows;
    for (int number = 2; number <= count + 1; ++number)
        rows += QByteArray(row).replace("N", QByteArray::number(number));
    return rows;
}

QByteArray file_with(const QByteArray& sheet, const QByteArray& strings = {}) {
    ZipArchive blank(Workbook::create().to_bytes());
    xlsx::detail::ZipChanges parts = {{"xl/worksheets/sheet1.xml", sheet}};
    const QString relations = "xl/_rels/workbook.xml.rels";
    parts[relations] = blank.read(relations, 1 << 20).replace("</Relationships>", R"(
        <Relationship Id="rId8" Type="t/styles" Target="styles.xml"/>
        <Relationship Id="rId9" Type="t/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    parts["xl/styles.xml"] = R"(<styleSheet><cellXfs><xf/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    parts["xl/sharedStrings.xml"] = "<sst>" + strings + "</sst>";
    return blank.changed(parts);
}

// The sheet's checksum changed in the archive's directory and in its own header, as a damaged copy could have it.
QByteArray with_wrong_checksum(QByteArray file) {
    const auto number = [&](int at, int size) {
        quint32 value = 0;
        for (int byte = size - 1; byte >= 0; --byte) value = value << 8 | static_cast<uchar>(file.at(at + byte));
        return value;
    };
    for (int at = file.indexOf("PK\x01\x02"); at >= 0; at = file.indexOf("PK\x01\x02", at + 4)) {
        if (file.mid(at + 46, number(at + 28, 2)) != "xl/worksheets/sheet1.xml") continue;
        const int local = static_cast<int>(number(at + 42, 4));
        file[at + 16] = static_cast<char>(file.at(at + 16) ^ 1);
        file[local + 14] = static_cast<char>(file.at(local + 14) ^ 1);
    }
    return file;
}

// Each row as "number:column=text|...", in the order given.
class Collected final : public RowReader {
public:
    void prepare(int first_row, const std::vector<Cell>& first_cells, int runs) override {
        first = line(first_row, first_cells);
        by_run.resize(static_cast<size_t>(runs));
    }
    void read(int run, int row, std::vector<Cell>& cells) override {
        by_run[static_cast<size_t>(run)] << line(row, cells);
    }
    QStringList rows() const {
        QStringList all;
        for (const QStringList& run : by_run) all << run;
        return all;
    }

    QString first;
    std::vector<QStringList> by_run;

private:
    static QString line(int row, const std::vector<Cell>& cells) {
        QStringList texts;
        for (const Cell& cell : cells) texts << fmt("{}={}", cell.column, cell_text(cell.value));
        return fmt("{}:{}", row, texts.join('|'));
    }
};

QStringList workbook_rows(const QString& path) {
    const Workbook workbook = Workbook::open(path);
    QStringList rows;
    for (const int row : workbook.sheet().row_numbers()) {
        QStringList texts;
        for (const Cell& cell : workbook.sheet().cells(row)) texts << fmt("{}={}", cell.column, cell_text(cell.value));
        rows << fmt("{}:{}", row, texts.join('|'));
    }
    return rows;
}

const QByteArray HEADER = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>名</t></is></c></row>)";

TEST(SheetRows, EveryFormOfRowsReadsAsTheWorkbookReadsIt) {
    const QByteArray declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    const struct {
        const char* writer;
        QByteArray file;
    } cases[] = {
        {"our own, inline strings",
         file_with(declaration + "<worksheet><sheetData>" + HEADER +
                   repeated(R"(<row r="N"><c r="AN" t="inlineStr"><is><t>甲</t></is></c>)"
                            R"(<c r="BN" t="inlineStr"><is><t xml:space="preserve"> 视频N.mp4 </t></is></c></row>)",
                            ROWS) +
                   "</sheetData></worksheet>")},
        {"shared strings, numbers, truths and dates, with spans and extension attributes",
         file_with(declaration + R"(<worksheet xmlns:x14ac="x"><dimension ref="A1:E9"/><sheetData>)" + HEADER +
                       repeated(R"(<row r="N" spans="1:5" x14ac:dyDescent="0.25"><c r="AN" t="s"><v>0</v></c>)"
                                R"(<c r="BN" s="1"><v>45000.5</v></c><c r="CN" t="b"><v>1</v></c>)"
                                R"(<c r="DN"><v>N</v></c><c r="EN" s="0" t="s"><v>1</v></c></row>)",
                                ROWS) +
                       R"(</sheetData><mergeCells count="0"/></worksheet>)",
                   "<si><t>甲</t></si><si><r><t>富</t></r><r><rPr/><t>文 &amp; N</t></r><rPh><t>注</t></rPh></si>")},
        {"prefixed, rich text runs, entities and escapes, cells and rows without numbers",
         file_with("<x:worksheet><x:sheetData>" +
                   repeated(R"(<x:row r="N0"><x:c t="inlineStr"><x:is><x:r><x:t>&#x4E2D;&lt;</x:t></x:r>)"
                            R"(<x:r><x:t>_x000D_N</x:t></x:r></x:is></x:c><x:c/><x:c t="str"><x:f>A1</x:f>)"
                            R"(<x:v>&amp;N</x:v></x:c></x:row><x:row><x:c><x:v>N</x:v></x:c></x:row>)",
                            ROWS) +
                   "</x:sheetData></x:worksheet>")},
        {"empty and styled rows between full ones, blanks between rows",
         file_with("<worksheet>\n<sheetData>\n" + HEADER +
                   repeated(R"(<row r="N0"><c r="AN0" t="inlineStr"><is><t>N</t></is></c><c r="CN0" s="1"/></row>)"
                            "\r\n  <row r=\"N1\" customHeight=\"1\"/><row r=\"N2\"></row>",
                            ROWS) +
                   "\n</sheetData>\n</worksheet>")},
    };
    const TempDir folder;
    for (const auto& [writer, file] : cases) {
        const QString path = folder.write("表.xlsx", file);
        Collected collected;
        ASSERT_TRUE(read_rows_at_once(path, {}, collected)) << writer;
        const QStringList expected = workbook_rows(path);
        EXPECT_GT(collected.by_run.size(), 3U) << writer;
        EXPECT_EQ(collected.first, expected.front()) << writer;
        const QStringList rows = collected.rows();
        const auto [differing, _] = std::ranges::mismatch(rows, expected);
        EXPECT_EQ(rows.size(), expected.size()) << writer;
        EXPECT_TRUE(differing == rows.end()) << writer << ": " << *differing;
    }
}

// Where a cut could fall into a comment or the runs could not be put in order, the workbook reads the sheet.
TEST(SheetRows, FormsThatCannotBeCutPlainlyAreLeftToTheWorkbook) {
    const QByteArray late = repeated(R"(<row r="N0"><c r="AN0"><v>N</v></c></row>)", ROWS);
    const QByteArray end = R"(<row r="99999"><c r="A99999"><v>1</v></c></row>)";
    const auto sheet = [](const QByteArray& data) {
        return "<worksheet><sheetData>" + data + "</sheetData></worksheet>";
    };
    const struct {
        const char* form;
        QByteArray file;
    } cases[] = {
        {"a comment among late rows", file_with(sheet(HEADER + late + "<!-- </row><row r=\"9\"> -->" + end))},
        {"a section of character data", file_with(sheet(HEADER + late + "<![CDATA[</row>]]>" + end))},
        {"a processing instruction", file_with(sheet(HEADER + late + "<?mark </row>?>" + end))},
        {"rows out of order across runs",
         file_with(sheet(HEADER + late + R"(<row r="25"><c r="A25"><v>0</v></c></row>)"))},
        {"sheet data in a comment before the real one",
         file_with("<worksheet><!-- <sheetData>" + HEADER + "</sheetData> --><sheetData>" + late +
                   "</sheetData></worksheet>")},
        {"another element among the rows", file_with(sheet(HEADER + late + "<extra/>" + end))},
        {"another encoding", file_with(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + sheet(HEADER + late))},
        {"a damaged cell late in the sheet", file_with(sheet(HEADER + late + R"(<row><c t="s"><v>7</v></c></row>)"))},
        {"more rows than allowed", file_with(sheet(HEADER + late))},
        {"a checksum that does not match", with_wrong_checksum(file_with(sheet(HEADER + late)))},
    };
    const TempDir folder;
    for (const auto& [form, file] : cases) {
        Collected collected;
        const Limits limits{.rows = std::string_view(form) == "more rows than allowed" ? ROWS : MAX_ROW};
        const QString path = folder.write("表.xlsx", file);
        EXPECT_FALSE(read_rows_at_once(path, limits, collected)) << form;
        if (std::string_view(form) == "a checksum that does not match") {
            EXPECT_THAT(thrown_message<FormatError>([&] { Workbook::open(path); }), HasText("无法解压")) << form;
        }
    }
}

// Runs are read at once, so two threads that each read a workbook must not share a column's last text.
TEST(SheetRows, TwoWorkbooksReadAtOnceKeepTheirOwnTexts) {
    const TempDir folder;
    QStringList paths, expected;
    for (const QByteArray text : {"甲", "乙"}) {
        paths << folder.write(
            text + ".xlsx",
            file_with("<worksheet><sheetData>" + HEADER +
                      repeated(R"(<row r="N"><c r="AN" t="inlineStr"><is><t>)" + text + "</t></is></c></row>", ROWS) +
                      "</sheetData></worksheet>"));
        expected << workbook_rows(paths.back()).join(',');
    }
    std::vector<QString> read(2);
    {
        std::vector<std::jthread> readers;
        for (size_t index = 0; index < 2; ++index) {
            readers.emplace_back([&, index] {
                for (int round = 0; round < 5; ++round) {
                    Collected collected;
                    if (read_rows_at_once(paths[static_cast<int>(index)], {}, collected)) {
                        read[index] = collected.rows().join(',');
                    }
                }
            });
        }
    }
    EXPECT_EQ(read[0], expected[0]);
    EXPECT_EQ(read[1], expected[1]);
}

}  // namespace
}  // namespace vantelo::test
