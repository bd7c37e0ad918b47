#include "support/browser/chrome_for_wine.h"

#include <QDir>
#include <QFileInfo>

#include "support/paths.h"

namespace vantelo::test {

bool chrome_for_wine_built() {
    return QFileInfo(chrome_for_wine()).isFile() && QFileInfo(wine_launcher()).isFile() &&
           QFileInfo(linux_program_starter()).isFile();
}

QString chrome_for_wine() {
    return build_path("tests/chrome_for_wine/bin/chrome.exe");
}

QString wine_launcher() {
    return build_path("tests/chrome_for_wine/bin/launch.exe");
}

QString linux_program_starter() {
    return build_path("tests/chrome_for_wine/bin/linux_program.exe");
}

QMap<QString, QString> chrome_for_wine_environment() {
    return {{"WINEDLLPATH", build_path("tests/chrome_for_wine/lib")}};
}

QString windows_path(const QString& linux_path) {
    return "Z:" + QDir::toNativeSeparators(QFileInfo(linux_path).absoluteFilePath()).replace('/', '\\');
}

}  // namespace vantelo::test
