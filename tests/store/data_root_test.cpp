#include "store/data_root.h"

#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

TEST(DataRoot, OnlyAHealthCheckHonoursTheVariable) {
    const TempDir folder;
    const QString app = folder.path("app");
    platform::set_environment_variable(USER_DATA_ENV, " " + folder.path("data"));
    EXPECT_EQ(resolve_user_data_root(app, {HEALTH_CHECK_SWITCH}), app);
    EXPECT_EQ(resolve_user_data_root(app, {"program", HEALTH_CHECK_SWITCH}), folder.path("data"));
    platform::set_environment_variable(USER_DATA_ENV, " ");
    EXPECT_EQ(resolve_user_data_root(app, {"program", HEALTH_CHECK_SWITCH}), app);
}

TEST(DataRoot, TheLayoutOnlyCreatesWhatIsMissing) {
    const TempDir folder;
    const QString pattern = folder.write("template.json", "[]");
    ensure_user_data_layout(folder.path("a"), pattern);
    ensure_user_data_layout(folder.path("b"), folder.path("none"));
    ensure_user_data_layout(folder.path("b"), pattern);
    EXPECT_THAT(folder.list("a"), testing::UnorderedElementsAre("assets", "账号文件夹", "任务表格目录"));
    EXPECT_EQ(folder.read("a/assets/config.json") + folder.read("b/assets/config.json"), "[]{}");
}

TEST(DataRoot, FindsTheFirstDocumentThatIsAnObject) {
    const TempDir folder;
    folder.write("assets/config.json", "{broken");
    folder.write("数据/config.json", "[]");
    EXPECT_FALSE(find_config(folder.path()));
    folder.write("config.json", "{}");
    const QString older = folder.write("ini/config.json", "\xEF\xBB\xBF{}");
    EXPECT_EQ(find_config(folder.path()), older);
}

}  // namespace
}  // namespace vantelo::test
