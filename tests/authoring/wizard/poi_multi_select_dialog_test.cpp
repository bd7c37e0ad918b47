#include "authoring/wizard/ui/poi_multi_select_dialog.h"

#include <QTableWidget>
#include <QTest>

#include "base/text.h"
#include "support/checks.h"
#include "support/shell/fake_prompts.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using testing::IsEmpty;

// The dialog as it opens on a laptop's screen, in the program's style, with the places of one chain: cities and ids
// are whole, names stand whole in the row's lines broken at their natural breaks, addresses break there too, captions
// stand in one line, and nothing scrolls sideways. The dialog's width, the same on every screen, holds the addresses
// whole in the row's two lines.
TEST(PoiMultiSelect, ALaptopScreenShowsWholeNamesIdsAndCaptions) {
    const ProgramStyle style;
    std::vector<PoiItem> items;
    const QStringList cities = {"上海市浦东新区", "广州市天河区", "杭州市西湖区"};
    for (int index = 0; index < 12; ++index) {
        const QString city = cities[index % cities.size()];
        items.push_back({.poi_id = "70" + QString::number(4'200'000 + index).rightJustified(14, '0'),
                         .poi_name = fmt("{}万象城{}号门旁的网红咖啡馆（{}店）", city.left(2), index + 10, city.mid(3)),
                         .address = fmt("{}某某大道{}号万象城购物中心负一层B1-{}铺", city, 110 + index, index),
                         .city = city.left(3)});
    }
    FakePrompts prompts;
    authoring::PoiMultiSelectDialog dialog(items, {}, prompts, nullptr);
    dialog.show();
    QTest::qWait(100);

    const auto& table = *dialog.findChild<QTableWidget*>();
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_TRUE(captions_in_one_line(table));
    EXPECT_THAT(cut_captions(table), IsEmpty());
    EXPECT_THAT(short_values_cut(table, 2), IsEmpty());
    EXPECT_THAT(short_values_cut(table, 4), IsEmpty());
    EXPECT_THAT(shown_alike(table, 1), IsEmpty());
    EXPECT_THAT(names_cut(table, 1, true), IsEmpty());
    EXPECT_THAT(free_text_broken(table, 3), IsEmpty());
    EXPECT_THAT(names_cut(table, 3, true), IsEmpty());
    EXPECT_EQ(table.model()->index(0, 3).data(Qt::ToolTipRole).toString(), items[0].address);
}

// The dialog's note breaks between its words at the width it opens with and at its least, and the rows stand by city
// and then by the numbers in their names, "2号" before "12号", as do the ticked locations it hands back.
TEST(PoiMultiSelect, TheNoteBreaksBetweenWordsAndTheRowsFollowTheirNumbers) {
    const ProgramStyle style;
    std::vector<PoiItem> items;
    // As the library keeps them: by city, then by name as the characters' codes order it.
    for (const auto& [city, number] : std::vector<std::pair<QString, int>>{
             {"上海市", 12}, {"上海市", 17}, {"上海市", 2}, {"上海市", 7}, {"广州市", 13}, {"广州市", 3}}) {
        items.push_back({.poi_id = fmt("70000000042{}", number),
                         .poi_name = fmt("{}万象城{}号门旁的网红咖啡馆", city.left(2), number),
                         .address = fmt("{}某某大道{}号", city, number),
                         .city = city});
    }
    FakePrompts prompts;
    authoring::PoiMultiSelectDialog dialog(items, {"7000000004212", "700000000422"}, prompts, nullptr);
    dialog.show();
    for (const int width : {1040, 900}) {
        dialog.resize(width, dialog.height());
        QTest::qWait(50);
        EXPECT_THAT(labels_broken_inside_words(dialog), IsEmpty()) << width;
    }
    const auto& table = *dialog.findChild<QTableWidget*>();
    QStringList names;
    for (int row = 0; row < table.rowCount(); ++row) names << table.item(row, 1)->text().mid(5, 2);
    EXPECT_EQ(names, QStringList({"2号", "7号", "12", "17", "3号", "13"}));
    QStringList picked;
    for (const PoiItem& item : dialog.selected_items()) picked << item.poi_id;
    EXPECT_EQ(picked, QStringList({"700000000422", "7000000004212"}));
}

}  // namespace
}  // namespace vantelo::test
