#include "support/browser/chrome_for_wine.h"

#include <QDir>
#include <QFileInfo>

#include "base/error.h"
#include "support/paths.h"

namespace vantelo::test {
namespace {

// winegcc makes it in the Linux build, which the Windows build of the tests takes it from.
QString wine_programs(const QString& relative) {
#ifdef _WIN32
    return source_path("build/tests/chrome_for_wine/" + relative);
#else
    return build_path("tests/chrome_for_wine/" + relative);
#endif
}

}  // namespace

bool chrome_for_wine_built() {
    return QFileInfo(chrome_for_wine()).isFile() && QFileInfo(wine_launcher()).isFile();
}

QString chrome_for_wine() {
    return wine_programs("bin/chrome.exe");
}

QString wine_launcher() {
    return wine_programs("bin/launch.exe");
}

QMap<QString, QString> chrome_for_wine_environment() {
    return {{"WINEDLLPATH", unix_path(wine_programs("lib"))}};
}

QString windows_path(const QString& linux_path) {
    const QString path = QFileInfo(linux_path).absoluteFilePath();
    return QString(WINDOWS_BUILD ? path : "Z:" + path).replace('/', '\\');
}

QString unix_path(const QString& path) {
    if (!WINDOWS_BUILD) return path;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!absolute.startsWith("Z:/", Qt::CaseInsensitive)) throw RuntimeError("not on the Z: drive: " + path);
    return absolute.mid(2);
}

}  // namespace vantelo::test
