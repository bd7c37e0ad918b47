#include "store/rules/location.h"
#include "store/rules/media.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {

TEST(MediaRules, CoversComeFromEveryDepthInTurnAndPostImagesFromTheFolderItself) {
    const TempDir folder;
    const QStringList images = {folder.write("a.PNG", "1"), folder.write("B.jpg", "2"),
                                folder.write("sub/c.webp", "3")};
    const QString note = folder.write("note.txt", "4");
    EXPECT_EQ(image_media_files(folder.path()), images.mid(0, 2));
    for (int row = 0; row < 4; ++row) EXPECT_EQ(resolve_cover_image(folder.path(), row), images[row % 3]);
    EXPECT_EQ(resolve_cover_image(note + " "), note);
    EXPECT_EQ(thrown_message([&] { cover_assignments_from_defaults("", note); }),
              "竖封面路径中没有可用图片，或路径已失效：" + note);
    EXPECT_EQ(normalize_cover_strategy(" 平台默认"), COVER_STRATEGY_DEFAULT);
}

TEST(LocationRules, ParsesEachIdOnce) {
    EXPECT_THAT(parse_poi_values("poi({ 7 }{ 测试店 }) POI({7}{重复}) POI({}{x}) POI({8}{店})"),
                ElementsAre(PoiValue{"7", "测试店"}, PoiValue{"8", "店"}));
}

TEST(LocationRules, ChoosesTheLocationThatTheCaptionSpeaksOf) {
    const QString lake = "POI({1}{杭州西湖风景区})", temple = "POI({2}{灵隐寺})";
    PoiItem known;
    known.poi_id = "2";
    known.city = "杭州市";
    known.address = "西湖区灵隐路法云弄1号";
    const QString cases[][2] = {
        {"今天去灵 隐 寺", temple}, {"周末去西湖边散步", lake}, {"法云弄见", temple}, {"在风景区里", lake}};
    for (const auto& [caption, expected] : cases) {
        EXPECT_EQ(select_poi_value_for_caption(caption, lake + "\n" + temple, {known}), expected) << caption;
    }
    EXPECT_EQ(select_poi_value_for_caption("在公园里", "POI({1}{人民公园})POI({2}{中山公园})", {}, 3),
              "POI({2}{中山公园})");
    EXPECT_EQ(select_poi_value_for_caption("", " 西湖 "), "西湖");
}

}  // namespace vantelo::test
