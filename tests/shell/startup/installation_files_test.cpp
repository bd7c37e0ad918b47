#include "shell/startup/installation_files.h"

#include "shell/app_identity.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using namespace shell;

struct InstallationFiles : testing::Test {
    TempDir folder;
    const AppPaths paths{folder.path(), folder.path()};
    TestClock clock;
};

TEST_F(InstallationFiles, ABridgeBecomesTheProgramAndIsRemovedByIt) {
    const QString canonical = folder.write(CANONICAL_EXE_NAME, "old");
    const QString bridge = folder.write(BRIDGE_EXE_NAME, "new");
    folder.write(platform::executable_name("VanteloV1.0"), "older");
    repair_bridge_executable(folder.write("renamed", "other"), clock);
    EXPECT_EQ(folder.read(CANONICAL_EXE_NAME), "old");

    repair_bridge_executable(bridge, clock);
    EXPECT_EQ(folder.read(CANONICAL_EXE_NAME), "new");
    repair_bridge_executable(canonical, clock);
    EXPECT_THAT(folder.list(), ElementsAre(CANONICAL_EXE_NAME, "renamed"));
}

TEST_F(InstallationFiles, OlderFilesFillGapsAndTheUpdaterFollowsItsOriginal) {
    folder.write("数据/config.json", "older");
    folder.write("assets/config.json", "current");
    folder.write("运行日志.txt", "log");
    folder.write("assets/" + UPDATE_HELPER_NAME, "old");
    folder.write("resources/assets/" + UPDATE_HELPER_NAME, "new");
    prepare_runtime_assets(paths, clock);

    EXPECT_EQ(folder.read("assets/config.json"), "current");
    EXPECT_EQ(folder.read("assets/运行日志.txt"), "log");
    EXPECT_EQ(folder.read("assets/" + UPDATE_HELPER_NAME), "new");
}

TEST_F(InstallationFiles, OldUpdatersGoOnlyWhereTheCurrentOneIs) {
    const QString old = LEGACY_UPDATE_HELPER_NAMES.first();
    for (const QString& name : {UPDATE_HELPER_NAME, VERSIONED_UPDATE_HELPER_NAME, old})
        folder.write("assets/" + name, "");
    folder.write("resources/assets/" + old, "");
    folder.write("assets/update_cache/" + platform::executable_name("updater-running-1-ab"), "");
    folder.write("assets/update_cache/package.zip", "");
    cleanup_legacy_update_helpers(paths, {}, clock);

    EXPECT_THAT(folder.list("assets"), ElementsAre("update_cache", UPDATE_HELPER_NAME));
    EXPECT_THAT(folder.list("assets/update_cache"), ElementsAre("package.zip"));
    EXPECT_THAT(folder.list("resources/assets"), ElementsAre(old));
}

}  // namespace
}  // namespace vantelo::test
