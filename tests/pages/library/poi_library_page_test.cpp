#include <QClipboard>

#include "base/text.h"
#include "pages/library/ui/poi_library_page.h"
#include "shell/ui/split_toolbar.h"
#include "store/config/json_store.h"
#include "support/checks.h"
#include "support/shell/fake_prompts.h"
#include "support/temp_dir.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using testing::IsEmpty;

struct PoiLibrary : testing::Test {
    PoiLibrary() {
        for (int id = 10; id < 25; ++id) store.upsert_poi({QString::number(id), fmt("店{}", id), "Main路", "杭州"});
        page.refresh_poi_library();
        page.show();
    }
    void filter(const QString& text) { shown_field<QLineEdit>(page, "筛选地址").setText(text); }
    const QTableWidget& table() const { return *page.findChild<QTableWidget*>(); }
    void add_chain() {
        for (const PoiItem& item : store.poi_library()) store.delete_pois({item.poi_id});
        for (int index = 0; index < 10; ++index) {
            store.upsert_poi(
                {.poi_id = "70" + QString::number(4'200'000 + index).rightJustified(14, '0'),
                 .poi_name = fmt("上海万象城{}号门旁的网红咖啡馆（浦东新区店）", index + 10),
                 .address = fmt("上海市浦东新区某某大道{}号万象城购物中心负一层B1-{}铺", 110 + index, index),
                 .city = "上海市"});
        }
        page.refresh_poi_library();
    }
    // The addresses whose painted lines end inside one of their parts, as "上海市浦东|新区某某大|道…": a line ends
    // after 市, 区, 道, 号 or 层, or before the shop's number.
    QStringList addresses_broken_in_parts() const {
        QStringList broken;
        for (int row = 0; row < table().rowCount(); ++row) {
            const QStringList lines = painted_lines(table(), row, 4);
            QString shown;
            for (int line = 0; line < lines.size(); ++line) {
                shown += lines[line];
                if (shown.endsWith(QChar(0x2026))) break;
                if (line + 1 < lines.size() && !QString("市区道号层-").contains(shown.back())) {
                    broken << lines.join('|');
                    break;
                }
            }
        }
        return broken;
    }
    // In a window of the given size beside the expanded sidebar: ids and cities are whole, names break only at their
    // natural breaks and keep the end that tells them apart, captions stand in one line, the filter shows its whole
    // placeholder, and nothing scrolls sideways.
    void show_at(int width, int height) {
        page.resize(width - 260 - 2 * 12, height - 2 * 12);
        QTest::qWait(100);
        EXPECT_LE(column_widths(table()), table().viewport()->width());
        EXPECT_TRUE(captions_in_one_line(table()));
        EXPECT_THAT(cut_captions(table()), IsEmpty());
        EXPECT_THAT(short_values_cut(table(), 1), IsEmpty());
        EXPECT_THAT(short_values_cut(table(), 3), IsEmpty());
        EXPECT_THAT(shown_alike(table(), 2), IsEmpty());
        EXPECT_THAT(names_cut(table(), 2), IsEmpty());
        const auto& search = shown_field<QLineEdit>(page, "筛选地址");
        EXPECT_GE(search.width(), shell::placeholder_width(search));
    }

    TempDir folder;
    JsonStore store{folder.path("config.json")};
    FakePrompts prompts;
    pages::PoiLibraryPage page{store, [] { return authoring::DouyinPoiSearchClient("http://example.com"); }, prompts};
};

TEST_F(PoiLibrary, TicksLastAcrossPagesAndFilters) {
    press(page, "删除选中地址");
    EXPECT_EQ(prompts.last().title, "请选择地址");

    press(page, "下一页");
    press(page, "全选 / 取消全选");
    store.delete_pois({"24"});
    filter(" 店12 杭州 MAIN ");
    press(page, "全选 / 取消全选");
    press(page, "复制");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "POI({12}{店12})");

    prompts.answer_yes = false;
    press(page, "删除选中地址");
    EXPECT_THAT(prompts.last().text, HasText("已勾选的 5 条"));
    EXPECT_EQ(store.poi_library().size(), 14);

    prompts.answer_yes = true;
    press(page, "删除选中地址");
    QStringList left;
    for (const PoiItem& item : store.poi_library()) left << item.poi_id;
    EXPECT_EQ(left.join(' '), "10 11 13 14 15 16 17 18 19");
}

TEST_F(PoiLibrary, ARefusedServiceAddressShowsOnUse) {
    press(page, "＋ 查询并添加地址");
    EXPECT_EQ(prompts.last().text, "POI 查询服务地址无效。");
}

// A laptop's window beside the expanded sidebar, in the program's style, with places of one chain.
// The names stand whole, in three lines where two do not hold them; the task-row text keeps its start with the id, and
// the address, which gives way first, still shows words of it.
TEST_F(PoiLibrary, ALaptopWindowShowsWholeIdsAndNamesAndEveryCaption) {
    const ProgramStyle style;
    add_chain();
    show_at(1280, 720);
    EXPECT_THAT(names_cut(table(), 2, true), IsEmpty());
    for (int row = 0; row < table().rowCount(); ++row) {
        const QString task_value = table().item(row, 5)->text();
        const QString start = task_value.left(task_value.indexOf('}') + 1);
        const QStringList task_lines = painted_lines(table(), row, 5);
        EXPECT_TRUE(task_lines.join("").startsWith(start)) << task_lines.join('|').toStdString();
        const QStringList address = painted_lines(table(), row, 4);
        // As far as its house number, "上海市浦东新区某某大道111号", where its parts would stop short of it.
        EXPECT_GE(address.join("").remove(QChar(0x2026)).size(), 15) << address.join('|').toStdString();
    }
}

// On a large screen the address stands whole as well, in the row's two lines broken between its parts.
TEST_F(PoiLibrary, ALargeScreenShowsWholeAddresses) {
    const ProgramStyle style;
    add_chain();
    show_at(1740, 980);
    EXPECT_THAT(names_cut(table(), 2, true), IsEmpty());
    EXPECT_THAT(cells_not_painted_whole(table(), 4), IsEmpty());
    EXPECT_THAT(addresses_broken_in_parts(), IsEmpty());
    // The task-row text takes the rest: its id and the name up to the branch, which the copy button holds whole.
    for (int row = 0; row < table().rowCount(); ++row) {
        const QString name = table().item(row, 2)->text();
        const QString shown = painted_lines(table(), row, 5).join("");
        EXPECT_TRUE(shown.startsWith("POI({" + table().item(row, 1)->text() + "}{" + name.section("（", 0, 0)))
            << shown.toStdString();
    }
    // Two lines hold every name, so the rows take no third.
    for (int row = 0; row < table().rowCount(); ++row) EXPECT_LE(painted_lines(table(), row, 2).size(), 2);
    EXPECT_LT(table().rowHeight(0), 3 * table().fontMetrics().lineSpacing() + 12);
}

}  // namespace
}  // namespace vantelo::test
