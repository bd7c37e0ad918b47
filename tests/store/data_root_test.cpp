#include "store/data_root.h"

#include <QFile>

#include "base/path.h"
#include "support/checks.h"
#include "support/paths.h"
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

// Another user of the machine reads neither the secrets nor the work, whatever modes an earlier version left.
TEST(DataRoot, TheDataRootIsForItsUserAlone) {
    if (WINDOWS_BUILD) GTEST_SKIP() << "Windows keeps access lists, not modes";
    const TempDir folder;
    const QString root = folder.path("安装");
    const QStringList files = {"assets/config.json", "assets/运行日志.txt", "assets/publish_records.db",
                               "assets/publish_records.db-wal"};
    for (const QString& file : files) {
        folder.write("安装/" + file, "x");
        QFile::setPermissions(join_path(root, file),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    folder.write("安装/assets/updater", "#!/bin/sh");
    QFile::setPermissions(join_path(root, "assets/updater"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    ensure_user_data_layout(root);
    // The update program still runs.
    EXPECT_TRUE(QFile::permissions(join_path(root, "assets/updater")) & QFile::ExeOwner);
    EXPECT_FALSE(QFile::permissions(join_path(root, "assets/updater")) & QFile::ExeOther);
    const auto others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& entry : files + QStringList{"", "assets", "账号文件夹", "任务表格目录"}) {
        EXPECT_FALSE(QFile::permissions(join_path(root, entry)) & others) << entry;
        EXPECT_TRUE(QFile::permissions(join_path(root, entry)) & QFile::ReadOwner) << entry;
    }
    EXPECT_EQ(folder.read("安装/assets/config.json"), "x");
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
