#include "store/workbook/materials.h"

#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

TEST(Materials, ScansFindTheirKindInOrder) {
    const TempDir dir;
    for (const char* name : {"z.mp4", "B.MOV", "a.mp4", "n.txt", "sub/deep/c.mp4", "sub/deep/x.jpg", "post/a.PNG",
                             "top.jpg", "图文随机分组_X/0001/a.jpg"}) {
        dir.write(name, "");
    }
    const auto names = [&](QStringList paths) { return paths.replaceInStrings(dir.path() + "/", ""); };

    EXPECT_THAT(names(scan_materials(dir.path())), ElementsAre("a.mp4", "B.MOV", "z.mp4", "sub/deep/c.mp4"));
    EXPECT_THAT(names(scan_root_images(dir.path())), ElementsAre("top.jpg"));
    EXPECT_THAT(names(scan_image_post_folders(dir.path())), ElementsAre("post"));
    EXPECT_THAT(names(scan_random_source_images(dir.path())), ElementsAre("post/a.PNG", "sub/deep/x.jpg", "top.jpg"));
    EXPECT_EQ(scan_random_source_images(dir.path("图文随机分组_X")).size(), 1);
    EXPECT_EQ(thrown_message([&] { scan_materials(dir.path("无")); }), "素材文件夹不存在。");
}

TEST(Materials, RangeTexts) {
    for (const char* text : {"3-5", "３～５", " 3 — 5 "})
        EXPECT_EQ(parse_random_image_count(text), (ImageCountRange{3, 5}));
    for (const char* text : {"5-3", "0-3", "3-36", "1-4294967299"}) {
        EXPECT_THAT(thrown_message([&] { parse_random_image_count(text); }), HasText("1-35"));
    }
    EXPECT_THAT(thrown_message([] { parse_random_image_count("3"); }), HasText("格式"));
}

TEST(Materials, GroupsFollowTheSeedAndCopiesNeverOverwrite) {
    QStringList images;
    for (int number = 100; number < 200; ++number) images << QString::number(number);
    const auto plan = [&](const char* seed) { return plan_random_image_groups_from_images(images, "1-9", seed); };
    EXPECT_EQ(plan("甲"), plan("甲"));
    EXPECT_NE(plan("甲"), plan("乙"));

    const TempDir dir;
    const ImageGroups groups = plan_random_image_groups_from_images(
        {dir.write("z/b.jpg", "3"), dir.write("x/a.jpg", "1"), dir.write("y/a.jpg", "2")}, "2-2");
    EXPECT_THAT(materialize_random_image_groups(groups, dir.path("出")),
                ElementsAre(dir.path("出/0001"), dir.path("出/0002")));
    EXPECT_EQ(dir.read("出/0001/a.jpg") + dir.read("出/0001/a_2.jpg") + dir.read("出/0002/b.jpg"), "123");
    EXPECT_THROW(materialize_random_image_groups(groups, dir.path("出")), FileExistsError);
}

TEST(Materials, SpreadOverAccounts) {
    EXPECT_EQ(distribute({"1", "2", "3", "4"}, {"丙", "乙", "甲"}),
              (AccountMaterials{{"丙", {"1", "2"}}, {"乙", {"3"}}, {"甲", {"4"}}}));
    const AccountMaterials own{{"甲", {"a"}}, {"乙", {"b"}}};
    EXPECT_THAT(resolve_account_materials({"x"}, {"甲", "乙"}, own).files, ElementsAre("a", "b"));
    EXPECT_EQ(thrown_message([&] {
                  resolve_account_materials({}, {"丙", "甲", "丁"}, own);
              }),
              "以下账号没有可发布的图文素材：丙、丁");
}

}  // namespace
}  // namespace vantelo::test
