#include <QApplication>
#include <QLibraryInfo>
#include <cstdio>

#include "updater/os.h"
#include "updater/ui/progress_window.h"

int main(int argc, char** argv) {
    using namespace vantelo::updater;
    const auto options = parse_options(os::start_up(argc, argv));
    if (!options) {
        std::fputs("usage: updater --package FILE --install-dir FOLDER --current-code NUMBER [--parent-pid NUMBER]\n",
                   stderr);
        return 2;
    }
    try {
        if (!os::has_display()) throw UpdateApplyError("没有可用的图形界面，无法显示更新窗口。");
        // Qt would also look for plugins beside the executable, in the installation that is being replaced.
        QCoreApplication::setLibraryPaths({QLibraryInfo::location(QLibraryInfo::PluginsPath)});
        const QApplication application(argc, argv);
        UpdateProgressWindow window(*options);
        window.start();
        QApplication::exec();
        return window.exit_code();
    } catch (const std::exception& error) {
        write_error_file(options->install_dir, error.what());
        return 1;
    }
}
