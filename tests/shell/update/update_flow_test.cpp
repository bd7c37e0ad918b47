#include "shell/update/update_flow.h"

#include "base/text.h"
#include "platform/process_table.h"
#include "shell/app_identity.h"
#include "standin/update_feed.h"
#include "support/checks.h"
#include "support/shell/fake_prompts.h"
#include "support/update_package.h"

namespace vantelo::test {
using namespace shell;

TEST(UpdateFlow, AJobStartedDuringTheDownloadKeepsTheProgramOpenAndThePackageServesLater) {
    const TempDir folder;
    UpdateFeed server("V9", APP_VERSION_CODE + 1);
    server.add_universal(UpdatePackage(-1, APP_VERSION_CODE + 1).write(folder.path("package.zip")));
    folder.write("assets/update_config.json", dump_json(server.client_config()));
    FakePrompts prompts;
    std::function<bool()> busy = [&] { return server.downloads() > 0; };
    UpdateFlow flow({folder.path(), folder.path()}, net::HttpClient(test_ca_file()), prompts, [&] { return busy(); });
    bool handed_over = false;
    QObject::connect(&flow, &UpdateFlow::handed_over, [&] { handed_over = true; });
    const auto check = [&] {
        prompts.shown.clear();
        flow.start_update_check();
        EXPECT_TRUE(eventually([&] { return !flow.busy(); }));
        return prompts.titles();
    };

    EXPECT_EQ(check(), QStringList({"发现新版本", "请先停止任务"}));
    busy = [] { return false; };
    EXPECT_EQ(check(), QStringList({"发现新版本", "无法安装更新"}));
    EXPECT_FALSE(handed_over);

    QFile::setPermissions(folder.write("assets/updater-v1", "#!/bin/sh\necho \"$@\" > a; mv a arguments\n"),
                          QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(check(), QStringList{"发现新版本"});
    EXPECT_TRUE(handed_over);
    EXPECT_EQ(server.downloads(), 1);
    ASSERT_TRUE(eventually([&] { return QFile::exists(folder.path("arguments")); }));
    EXPECT_EQ(QString(folder.read("arguments")),
              fmt("--package {} --install-dir {} --parent-pid {} --current-code 3007100\n",
                  folder.path("assets/update_cache/delta-3007100-to-3007101.zip"), folder.path(),
                  platform::current_process_id()));
}

}  // namespace vantelo::test
