#include <QClipboard>

#include "base/text.h"
#include "pages/library/ui/poi_library_page.h"
#include "store/config/json_store.h"
#include "support/checks.h"
#include "support/shell/fake_prompts.h"
#include "support/temp_dir.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

struct PoiLibrary : testing::Test {
    PoiLibrary() {
        for (int id = 10; id < 25; ++id) store.upsert_poi({QString::number(id), fmt("店{}", id), "Main路", "杭州"});
        page.refresh_poi_library();
        page.show();
    }
    void filter(const QString& text) { shown_field<QLineEdit>(page, "筛选地址").setText(text); }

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

}  // namespace
}  // namespace vantelo::test
