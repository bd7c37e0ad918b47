#include "xlsx/workbook.h"

#include "base/text.h"
#include "support/checks.h"
#include "support/temp_dir.h"
#include "xlsx/csv.h"
#include "xlsx/detail/deflate.h"
#include "xlsx/detail/formula.h"
#include "xlsx/detail/zip_archive.h"

#include <atomic>
#include <numeric>
#include <thread>

namespace vantelo::test {
namespace {

using namespace xlsx;
using xlsx::detail::deflate_pieces;
using xlsx::detail::DeflatedContent;
using xlsx::detail::ZipArchive;
using xlsx::detail::ZipChanges;

const QString SHEET = "xl/worksheets/sheet1.xml";

QByteArray file_with(const ZipChanges& parts) {
    return ZipArchive(Workbook::create().to_bytes()).changed(parts);
}

QByteArray file_with_rows(const QByteArray& rows) {
    return file_with({{SHEET, "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"}});
}

Workbook open_bytes(const QByteArray& file) {
    return Workbook::open(TempDir().write("表.xlsx", file));
}

QString saved_part(Workbook& workbook, const QString& name) {
    return ZipArchive(workbook.to_bytes()).read(name, 1 << 20);
}

// By entry name, from the archive's directory: the method and the flag bits that tell how hard it was deflated.
std::map<QString, std::pair<int, int>> compression_of(const QByteArray& file) {
    const auto number = [&](int at) { return static_cast<uchar>(file[at]) | static_cast<uchar>(file[at + 1]) << 8; };
    std::map<QString, std::pair<int, int>> entries;
    for (int at = file.indexOf("PK\x01\x02"); at >= 0; at = file.indexOf("PK\x01\x02", at + 4)) {
        entries[file.mid(at + 46, number(at + 28))] = {number(at + 10), number(at + 8) & 0b110};
    }
    return entries;
}

QByteArray elaborate_file(const QByteArray& date1904) {
    return file_with({
        {"xl/workbook.xml", R"(<x:workbook><x:workbookPr date1904=")" + date1904 + R"("/>
            <x:bookViews><x:workbookView activeTab="1"/></x:bookViews>
            <x:sheets><x:sheet q:id="a"/><x:sheet q:id="b"/></x:sheets></x:workbook>)"},
        {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="a" Target="worksheets/sheet1.xml"/>
            <Relationship Id="b" Target="/xl/two.xml"/><Relationship Type="t/styles" Target="styles.xml"/>
            <Relationship Type="t/sharedStrings" Target="texts.xml"/>
            <Relationship Type="t/calcChain" Target="calcChain.xml"/></Relationships>)"},
        {"xl/calcChain.xml", "<calcChain/>"},
        {"xl/texts.xml", "<sst><si><r><t>富</t></r><r><t> </t></r><r><t>文</t></r><rPh><t>注音</t></rPh></si></sst>"},
        {"xl/styles.xml", R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="[Red]0&quot;days&quot;"/></numFmts>
            <cellXfs><xf/><xf numFmtId="31"/><xf numFmtId="164"/></cellXfs></styleSheet>)"},
        {"xl/two.xml", R"(<x:worksheet><x:cols><x:col min="1" max="9" width="5"/></x:cols><x:sheetData><x:row r="7">
            <x:c t="s"><x:v>0</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c r="E7"><x:v>7234567890123456789</x:v></x:c>
            <x:c s="1"><x:v>45000.5</x:v></x:c><x:c s="2"><x:v>2.5</x:v></x:c>
            <x:c t="str"><x:f>A7</x:f><x:v>算</x:v></x:c></x:row></x:sheetData><x:pageMargins/></x:worksheet>)"},
    });
}

TEST(Xlsx, ReadsEveryKindOfCellOfTheActiveSheet) {
    const Workbook workbook = open_bytes(elaborate_file("0"));
    QStringList cells;
    for (const Cell& cell : workbook.sheet().cells(7)) cells << fmt("{}={}", cell.column, cell_text(cell.value));

    EXPECT_THAT(cells,
                ElementsAre("1=富 文", "2=True", "5=7234567890123456789", "6=2023-03-15 12:00:00", "7=2.5", "8=算"));
    EXPECT_THAT(workbook.sheet().row_numbers(), ElementsAre(7));
    EXPECT_EQ(open_bytes(elaborate_file("1")).sheet().text(7, 6), "2027-03-16 12:00:00");
}

TEST(Xlsx, EditsKeepPrefixesAndOrderAndDropTheCalculationChain) {
    Workbook workbook = open_bytes(elaborate_file("0"));
    workbook.sheet().set_text(7, 3, "中");
    workbook.sheet().set_text(2, 1, "前");
    workbook.sheet().set_text(7, 6, "");
    workbook.sheet().set_column_width(2, 20);
    workbook.sheet().set_auto_filter({{1, 1}, {7, 8}});

    EXPECT_THAT(
        saved_part(workbook, "xl/two.xml"),
        AllOf(HasText(R"(<x:sheetData><x:row r="2">)"), HasText(R"(<x:c s="1" r="F7"/>)"),
              HasText(R"(max="1" width="5"/><x:col min="2" max="2" width="20" customWidth="1"/><x:col min="3")"),
              HasText(R"(</x:sheetData><x:autoFilter ref="A1:H7"/><x:pageMargins/>)")));
    EXPECT_EQ(open_bytes(workbook.to_bytes()).sheet().text(7, 3), "中");
    EXPECT_FALSE(ZipArchive(workbook.to_bytes()).contains("xl/calcChain.xml"));
    EXPECT_THAT(saved_part(workbook, "xl/_rels/workbook.xml.rels"), Not(HasText("calcChain")));
}

TEST(Xlsx, ReplacedAndAddedPartsAreDeflatedFast) {
    constexpr std::pair<int, int> FAST_DEFLATE = {8, 0b100};
    const auto entries =
        compression_of(file_with({{SHEET, "<worksheet><sheetData/></worksheet>"}, {"xl/new.xml", "<a/>"}}));

    EXPECT_EQ(entries.at(SHEET), FAST_DEFLATE);
    EXPECT_EQ(entries.at("xl/new.xml"), FAST_DEFLATE);
}

// Pieces deflated on several threads make one stream: whatever their number and sizes, the entry unpacks to them in
// order and its checksum holds.
TEST(Xlsx, APartDeflatedInPiecesUnpacksToThemInOrder) {
    // Does not shrink, and outgrows what a thread keeps for one piece.
    QByteArray noise;
    for (quint32 state = 1; noise.size() < (3 << 20);) {
        state = state * 1664525 + 1013904223;
        noise += static_cast<char>(state >> 24);
    }
    QList<QByteArray> many;
    for (int index = 0; index < 300; ++index)
        many << (index % 7 == 0 ? QByteArray() : fmt("第{}行 & <", index).toUtf8());
    const std::vector<QList<QByteArray>> layouts = {{}, {""}, {"<a>", "", "", "b</a>"}, {noise, "<x/>", noise}, many};
    for (const QList<QByteArray>& pieces : layouts) {
        const DeflatedContent part =
            deflate_pieces(static_cast<int>(pieces.size()), [&](int index, QByteArray& out) { out += pieces[index]; });
        const QByteArray file = ZipArchive(QByteArray()).changed({}, {{"part.xml", part}});

        const QByteArray whole = pieces.join();
        EXPECT_EQ(part.size, whole.size());
        EXPECT_EQ(ZipArchive(file).read("part.xml", 1 << 30), whole) << pieces.size() << " pieces";
        DeflatedContent damaged = part;
        damaged.crc ^= 1;
        EXPECT_THROW(
            ZipArchive(ZipArchive(QByteArray()).changed({}, {{"part.xml", damaged}})).read("part.xml", 1 << 30),
            FormatError);
    }
}

TEST(Xlsx, APieceThatFailsFailsThePartOnceNoThreadWritesAnyMore) {
    std::atomic<int> writing = 0;
    const auto write = [&](int index, QByteArray& out) {
        ++writing;
        std::this_thread::sleep_for(2ms);
        out += "<row/>";
        --writing;
        if (index == 5) throw FormatError("坏了");
    };
    EXPECT_THAT(thrown_message<FormatError>([&] { deflate_pieces(200, write); }), HasText("坏了"));
    EXPECT_EQ(writing, 0);
}

TEST(Xlsx, AnyTextComesBackAsItWasWritten) {
    const QStringList texts = {
        "=1+1",    " ", "a\r\nb\t", "<&>\"",
        "_x0041_", "😀", "007",      QString("a") + QChar(0) + QChar(0x1B) + QChar(0xD800) + QChar(0xFFFF)};
    Workbook workbook = Workbook::create();
    for (int index = 0; index < texts.size(); ++index) workbook.sheet().set_text(1, index + 1, texts[index]);

    const Workbook saved = open_bytes(workbook.to_bytes());
    for (int index = 0; index < texts.size(); ++index) EXPECT_EQ(saved.sheet().text(1, index + 1), texts[index]);
}

// A column mostly repeats its text from row to row, and writing and reading both reuse the last one.
TEST(Xlsx, TextsThatRepeatDownAColumnComeBackAsEachRowHadThem) {
    const QStringList texts = {"甲", "甲", " 甲", "甲", "<乙&lt;>", "甲", "a_x0041_", "a_x0041_", "甲", "乙"};
    QStringList reversed = texts;
    std::reverse(reversed.begin(), reversed.end());
    Workbook workbook = Workbook::create();
    for (int index = 0; index < texts.size(); ++index) {
        workbook.sheet().set_text(index + 1, 1, texts[index]);
        workbook.sheet().set_text(index + 1, 2, reversed[index]);
    }
    workbook.sheet().set_text(2, 1, "丙");
    QStringList expected = texts;
    expected[1] = "丙";

    EXPECT_EQ(saved_part(workbook, SHEET).count("xml:space"), 2);
    QStringList wanted;
    for (int index = 0; index < texts.size(); ++index) wanted << expected[index] + "|" + reversed[index];
    const Workbook saved = open_bytes(workbook.to_bytes());
    for (const Sheet* sheet : std::initializer_list<const Sheet*>{&workbook.sheet(), &saved.sheet()}) {
        QStringList by_cell, by_row;
        for (const int row : sheet->row_numbers()) {
            by_cell << sheet->text(row, 1) + "|" + sheet->text(row, 2);
            QStringList cells;
            for (const Cell& cell : sheet->cells(row)) cells << cell_text(cell.value);
            by_row << cells.join('|');
        }
        EXPECT_EQ(by_cell, wanted);
        EXPECT_EQ(by_row, wanted);
    }
}

// A whole row at once is what its cells one by one would be, on a row of the file, an added row and a new one.
TEST(Xlsx, TextsOfARowAtOnceAreTheCellsOneByOne) {
    const QByteArray file = file_with_rows(R"(<row r="2"><c r="A2" s="1"><v>1</v></c><c r="C2"><v>3</v></c></row>)");
    const QString kept = "保留", spaced = " 两端有空格 ", empty;
    const std::vector<std::pair<int, std::vector<const QString*>>> rows = {
        {2, {nullptr, &kept, &empty, &spaced}},
        {4, {&kept, nullptr, &spaced}},
        {4, {&empty, &kept, nullptr, nullptr, &kept}},
        {5, {&empty, nullptr}},
        {6, {}},
    };
    Workbook one_by_one = open_bytes(file), at_once = open_bytes(file);
    for (const auto& [row, texts] : rows) {
        for (size_t at = 0; at < texts.size(); ++at) {
            if (texts[at]) one_by_one.sheet().set_text(row, static_cast<int>(at) + 1, *texts[at]);
        }
        at_once.sheet().set_texts(row, texts);
    }

    const QString xml = saved_part(at_once, SHEET);
    EXPECT_EQ(xml, saved_part(one_by_one, SHEET));
    EXPECT_THAT(xml, HasText(R"(<c r="E4" t="inlineStr"><is><t>保留</t></is></c></row></sheetData>)"));
    EXPECT_EQ(at_once.sheet().row_numbers(), (std::vector<int>{2, 4}));
    EXPECT_EQ(at_once.sheet().text(2, 4), spaced);
    EXPECT_EQ(at_once.sheet().text(2, 3), "");
}

// Rows that the program adds are written apart from those of the file; they must still land in order among them.
TEST(Xlsx, AddedRowsTakeTheirPlaceAmongTheFilesOwn) {
    Workbook workbook = open_bytes(file_with({{SHEET, R"(<x:worksheet><x:sheetData>
        <x:row r="3"><x:c r="B3" s="1"><x:v>3</x:v></x:c></x:row><x:row r="6"><x:c r="A6"><x:v>6</x:v></x:c></x:row>
        </x:sheetData></x:worksheet>)"}}));
    Sheet& sheet = workbook.sheet();
    for (const int row : {9, 1, 4, 5}) sheet.set_text(row, 2, fmt("第{}行", row));
    sheet.set_text(4, 2, "一段更长的文字 & <更长>");
    sheet.set_text(4, 1, " 前后有空格 ");
    sheet.set_text(5, 2, "短");
    sheet.set_text(9, 2, "");
    sheet.copy_row_style(3, 5, 2);
    sheet.copy_row_style(3, 9, 2);
    sheet.set_text(6, 3, "旧行新格");

    const QString xml = saved_part(workbook, SHEET);
    EXPECT_EQ(saved_part(workbook, SHEET), xml);
    QStringList order;
    for (auto rows = QRegularExpression(R"re(<x:row r="(\d+)")re").globalMatch(xml); rows.hasNext();) {
        order << rows.next().captured(1);
    }
    EXPECT_THAT(order, ElementsAre("1", "3", "4", "5", "6", "9"));
    EXPECT_THAT(xml, AllOf(HasText(R"(<x:c r="B5" s="1" t="inlineStr"><x:is><x:t>短</x:t></x:is></x:c>)"),
                           HasText(R"(<x:row r="9"><x:c r="B9" s="1"/></x:row>)"),
                           HasText(R"(<x:t xml:space="preserve"> 前后有空格 </x:t>)")));

    const Workbook saved = open_bytes(workbook.to_bytes());
    QStringList cells;
    for (const int row : saved.sheet().row_numbers()) {
        for (const Cell& cell : saved.sheet().cells(row))
            cells << fmt("{}:{}={}", row, cell.column, cell_text(cell.value));
    }
    EXPECT_THAT(cells, ElementsAre("1:2=第1行", "3:2=3", "4:1= 前后有空格 ", "4:2=一段更长的文字 & <更长>", "5:2=短",
                                   "6:1=6", "6:3=旧行新格"));
    EXPECT_EQ(saved.sheet().last_row(), 9);
}

// Long runs of added rows are written in several pieces: no row is lost, doubled or moved, and the used range
// reaches the last of them.
TEST(Xlsx, LongRunsOfAddedRowsKeepEveryRowInItsPlace) {
    constexpr int LAST_ROW = 6000;
    Workbook workbook = open_bytes(file_with({{SHEET, R"(<worksheet><dimension ref="A1"/><sheetData>
        <row r="2"><c r="A2"><v>2</v></c></row><row r="3000"><c r="A3000"><v>3000</v></c></row>
        </sheetData></worksheet>)"}}));
    const QString filler(300, QChar(u'长'));
    const auto text_of = [&](int row) { return fmt("{}{}", row, filler); };
    for (int row = 1; row <= LAST_ROW; ++row) {
        if (row != 2 && row != 3000) workbook.sheet().set_text(row, 1 + row % 3, text_of(row));
    }

    const QByteArray file = workbook.to_bytes();
    EXPECT_THAT(QString(ZipArchive(file).read(SHEET, 1 << 30)), HasText(R"(<dimension ref="A1:C6000"/>)"));
    const Workbook saved = open_bytes(file);
    std::vector<int> numbers(LAST_ROW);
    std::iota(numbers.begin(), numbers.end(), 1);
    EXPECT_EQ(saved.sheet().row_numbers(), numbers);
    for (int row = 1; row <= LAST_ROW; ++row) {
        const std::vector<Cell> cells = saved.sheet().cells(row);
        ASSERT_EQ(cells.size(), 1U) << row;
        if (row == 2 || row == 3000) continue;
        EXPECT_EQ(cells[0].column, 1 + row % 3) << row;
        EXPECT_EQ(cell_text(cells[0].value), text_of(row)) << row;
    }
}

TEST(Xlsx, AFilledDownFormulaOutlivesItsFirstCell) {
    Workbook workbook = open_bytes(file_with_rows(R"(<row><c><f t="shared" ref="A1:A2" si="0">B1&amp;$C$1</f></c></row>
                                                     <row><c><f t="shared" si="0"/><v>1</v></c></row>)"));
    workbook.sheet().clear_row(1);

    EXPECT_THAT(saved_part(workbook, SHEET), HasText("<f>B2&amp;$C$1</f><v>1</v>"));
    EXPECT_EQ(xlsx::detail::shift_formula(R"(LOG10(Z1)&"A1"&'Q1 x'!$A1&SUM(B:B,2:$3))", 2, 1),
              R"(LOG10(AA3)&"A1"&'Q1 x'!$A3&SUM(C:C,4:$3))");
}

TEST(Xlsx, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"", "没有工作簿"},
        {"只是一段文字，不是压缩包", "不是压缩包"},
        {file_with_rows("").chopped(40), "文件不完整"},
        {file_with({{SHEET, std::nullopt}}), "缺少"},
        {file_with_rows("<row>"), "无法解析"},
        {file_with_rows(R"(<row><c r="ZZZZZZZZZZ1"/></row>)"), "地址"},
        {file_with_rows(R"(<row r="99999999999"/>)"), "行号无效"},
        {file_with_rows(R"(<row><c t="s"><v>5</v></c></row>)"), "不存在的文本"},
        {file_with({{SHEET, QByteArray(170 << 20, ' ')}}), "过大"},
        {file_with({{SHEET, "<worksheet><sheetData/>" + QByteArray(18'000'001, '=') + "</worksheet>"}}), "过大"},
    };
    for (const auto& entry : cases) {
        EXPECT_THAT(thrown_message<FormatError>([&] { open_bytes(entry.first).sheet().cells(1); }),
                    HasText(entry.second));
    }
}

TEST(Csv, ReadsQuotedValuesAndJoinsTheirLines) {
    EXPECT_THAT(parse_csv("a,\"b,\"\"c\"\"\",\r\n\r\n\"一\n二\",5\"寸\n\"open"),
                ElementsAre(QStringList{"a", "b,\"c\"", ""}, QStringList{"一二", "5\"寸"}, QStringList{"open"}));
}

}  // namespace
}  // namespace vantelo::test
