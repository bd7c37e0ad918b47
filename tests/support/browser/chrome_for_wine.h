// The Chrome that the Windows program is given under Wine (tests/support/browser/chrome_for_wine/README.md).
#pragma once

#include <QMap>
#include <QString>

#include "support/paths.h"

namespace vantelo::test {

// Whether this build made it: only where winegcc is installed.
bool chrome_for_wine_built();
// The Windows program chrome.exe, to copy into a folder beside the Linux program "chrome" that it is to run.
QString chrome_for_wine();
// The starter of its tests: `launch.exe COMMAND-LINE [MILLISECONDS]`.
QString wine_launcher();
// The starter of Linux programs for the Windows tests: `linux_program.exe PROGRAM [ARGUMENTS]`.
QString linux_program_starter();
// What a Windows program that starts either of them needs in its environment.
QMap<QString, QString> chrome_for_wine_environment();

// The Windows path under Wine of a Linux path: the Z: drive, with backslashes. In the Windows build of the tests,
// where paths are Windows ones already, only the backslashes.
QString windows_path(const QString& linux_path);

}  // namespace vantelo::test
