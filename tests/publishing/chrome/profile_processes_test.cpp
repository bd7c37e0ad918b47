#include "publishing/chrome/profile_processes.h"

#include <QFile>
#include <QThread>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "base/path.h"
#include "platform/process_table.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using namespace publishing;

#ifndef _WIN32
// A program named "chrome" that stays up and names a profile, started as this user or as "nobody".
platform::Process start_lookalike(const QString& chrome, const QString& profile, bool other_user) {
    QStringList arguments = {"-c", "sleep 30; :", "chrome", "--user-data-dir=" + profile, "--remote-debugging-port=9"};
    if (other_user) arguments = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", chrome} + arguments;
    return platform::Process::start({.program = other_user ? "setpriv" : chrome, .arguments = arguments});
}
#endif

TEST(ProfileProcesses, ABrowserOfAnotherUserIsNotTheProfiles) {
#ifdef _WIN32
    GTEST_SKIP() << "the look-alike is a Linux program";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "starting a process as another user needs root";
    const TempDir folder;
    const QString profile = folder.path("账号文件夹/shop1");
    const QString chrome = folder.path("bin/chrome");
    folder.write("bin/.keep", "");
    ASSERT_TRUE(QFile::copy("/bin/sh", chrome));
    // The other user has to reach the program through folders made for this one alone.
    for (QString path = chrome; path != parent_path(path) && path.startsWith(folder.path()); path = parent_path(path))
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOther | QFile::ReadOther);
    QFile::setPermissions(parent_path(folder.path()), QFile::permissions(parent_path(folder.path())) | QFile::ExeOther);

    for (const bool other_user : {true, false}) {
        SCOPED_TRACE(other_user ? "another user" : "this user");
        const platform::Process lookalike = start_lookalike(chrome, profile, other_user);
        // The start through setpriv ends in an exec of the look-alike.
        std::vector<ProfileProcess> found;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto process = platform::find_process(lookalike.id());
            if (process && file_name(process->executable) == "chrome") break;
            QThread::msleep(20);
        }
        found = profile_processes(profile);
        EXPECT_EQ(found.size(), other_user ? 0u : 1u);
        EXPECT_EQ(chrome_debug_port_owned_by_profile(9, profile), !other_user);
        lookalike.kill();
        lookalike.wait(10s);
    }
#endif
}

}  // namespace
}  // namespace vantelo::test
