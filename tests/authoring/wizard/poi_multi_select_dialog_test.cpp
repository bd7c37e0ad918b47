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

}  // namespace
}  // namespace vantelo::test
