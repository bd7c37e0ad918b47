// The update program's own view of Windows: working folders of other processes, and replacing in deep folders.
#include <QtGlobal>

#ifdef Q_OS_WIN

#include "platform/process.h"
#include "platform/process_table.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/temp_dir.h"
#include "updater/files.h"
#include "updater/os.h"
#include "updater/processes.h"

namespace vantelo::test {
using namespace updater;
namespace {

// A window program: Wine gives a console program a console host, which can outlive it when it is ended and then keep
// the output of tests open.
platform::Process start_idle(const QString& folder) {
    return platform::Process::start(
        {.program = test_program("next_release"), .arguments = {"idle"}, .working_dir = folder});
}

QString working_dir_of(os::ProcessId id) {
    for (const os::RunningProcess& process : os::list_processes()) {
        if (process.id == id) return process.working_dir;
    }
    return {};
}

}  // namespace

TEST(WindowsUpdater, StopsWhatRunsInTheInstallationAndNothingBeside) {
    const TempDir installation;
    installation.write("lib/x", "");
    installation.write("../" + QFileInfo(installation.path()).fileName() + "2/x", "");
    const platform::Process inside = start_idle(installation.path("lib"));
    const platform::Process beside = start_idle(installation.path() + "2");
    ASSERT_TRUE(eventually([&] { return !working_dir_of(inside.id()).isEmpty(); }));
    EXPECT_EQ(resolved(working_dir_of(inside.id())), resolved(installation.path("lib")));

    EXPECT_THAT(terminate_install_processes(resolved(installation.path()), {}), testing::Contains(inside.id()));
    EXPECT_TRUE(inside.wait(10s));
    EXPECT_TRUE(beside.running());
    beside.kill();
}

TEST(WindowsUpdater, ReplacesAFileDeepInAChineseFolder) {
    const TempDir installation;
    QString deep = installation.path();
    while (deep.size() < 400) deep += "/插件目录-plugins-deep";
    write_file(deep + "/新.dll", "new");
    write_file(deep + "/旧.dll", "old");
    os::rename_over(deep + "/新.dll", deep + "/旧.dll");
    EXPECT_EQ(read_file(deep + "/旧.dll"), "new");
    EXPECT_EQ(sha256_file(deep + "/旧.dll"), "11507a0e2f5e69d5dfa40a62a1bd7b6ee57e6bcd85c67c9b8431b36fff21c437");
    EXPECT_EQ(os::parent_process_id(), platform::find_process(platform::current_process_id())->parent);
}

}  // namespace vantelo::test

#endif
