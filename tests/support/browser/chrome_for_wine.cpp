#include "support/browser/chrome_for_wine.h"

#include <QDir>
#include <QFileInfo>

#include "base/error.h"
#include "support/linux_programs.h"
#include "support/paths.h"

namespace vantelo::test {
namespace {

// winegcc makes them in either build.
QString wine_programs(const QString& relative) {
    return build_path("tests/chrome_for_wine/" + relative);
}

}  // namespace

bool chrome_for_wine_built() {
    return QFileInfo(chrome_for_wine()).isFile() && QFileInfo(wine_launcher()).isFile() &&
           QFileInfo(linux_program_starter()).isFile();
}

QString chrome_for_wine() {
    return wine_programs("bin/chrome.exe");
}

QString wine_launcher() {
    return wine_programs("bin/launch.exe");
}

QString linux_program_starter() {
    return wine_programs("bin/linux_program.exe");
}

QMap<QString, QString> chrome_for_wine_environment() {
    return {{"WINEDLLPATH", linux_path(wine_programs("lib"))}};
}

QString windows_path(const QString& linux_path) {
    const QString path = QFileInfo(linux_path).absoluteFilePath();
    return QString(WINDOWS_BUILD ? path : "Z:" + path).replace('/', '\\');
}

}  // namespace vantelo::test
