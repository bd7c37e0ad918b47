// usage: update_window FOLDER
// The update program's window as it starts working and after it has failed, as PNG files in FOLDER, for a look at its
// layout. It updates an empty scratch installation with a package that does not exist.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "base/path.h"
#include "support/temp_dir.h"
#include "updater/ui/progress_window.h"

int main(int argc, char** argv) {
    using namespace vantelo;
    const QApplication qt(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        qWarning("usage: update_window FOLDER");
        return 2;
    }
    const test::TempDir installation;
    updater::UpdateProgressWindow window({.package = installation.path("无此更新包.zip"),
                                          .install_dir = installation.path(),
                                          .retry_time = std::chrono::milliseconds(0)});
    window.start();
    // The missing package fails the update at once: what the window shows while it works is what it shows before the
    // worker's first report is handled.
    window.grab().save(join_path(arguments[1], "updater-1-working.png"));
    auto* close = window.findChild<QPushButton*>();
    if (!QTest::qWaitFor([&] { return close->isVisible(); }, 20'000)) qWarning("the update did not end");
    QTest::qWait(200);
    window.grab().save(join_path(arguments[1], "updater-2-failed.png"));
    close->click();
    return 0;
}
