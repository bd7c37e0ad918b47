// Linux programs that tests start: the proxies, OpenSSL, the shell scripts behind the test Chrome. The Windows tests
// run under Wine, which starts a Linux program but can neither wait on it nor end it; there they go through the
// starter of Linux programs (tests/support/browser/chrome_for_wine/README.md).
#pragma once

#include "platform/process.h"
#include "support/paths.h"

namespace vantelo::test {

// The Linux path of a path of this process whose folder exists: the path itself in the Linux build, the file behind
// its Windows path in the Windows build.
QString linux_path(const QString& path);

// How to start the Linux program `options.program` (a path, or a name on PATH) with `options`: as they are in the
// Linux build. In the Windows build through the starter, which ends with the program's exit code, gives it its
// standard streams and takes it with it when it is ended; the environment goes to the program alone, through
// env(1). Arguments that are paths must be Linux paths.
platform::ProcessOptions linux_program(platform::ProcessOptions options);

// In the Windows build, deletes the folder by Linux's rm: Chromium of Linux leaves the symbolic links of its profile
// behind when it is killed, and Wine cannot delete a link that leads nowhere. Nothing in the Linux build, where the
// folder's owner deletes it.
void remove_linux_folder(const QString& path);

// Makes a file that this process wrote readable, writable and executable for its owner alone, as Linux sees it.
void make_linux_executable(const QString& path);

}  // namespace vantelo::test
