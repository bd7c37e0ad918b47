#include <cstdlib>

#include "app/application.h"
#include "app/guarded_application.h"
#include "app/health_check.h"
#include "base/text.h"
#include "publishing/worker/worker_entry.h"
#include "shell/startup/installation_files.h"
#include "shell/ui/appearance.h"
#include "shell/ui/dialog_prompts.h"
#include "store/data_root.h"

namespace vantelo::app {
namespace {

void prepare_installation(const shell::AppPaths& paths) {
    shell::prepare_runtime_assets(paths);
    platform::set_environment_variable(USER_DATA_ENV, paths.user_data_root);
}

[[noreturn]] void check_health(int& argc, char** argv, const shell::AppPaths& paths, const QString& marker_path) {
    prepare_installation(paths);
    platform::run_without_display();
    const QApplication qt(argc, argv);
    shell::apply_appearance(paths);
    std::_Exit(run_update_health_check(paths, marker_path));
}

[[noreturn]] void run_desktop(int& argc, char** argv, const shell::AppPaths& paths) {
    shell::repair_bridge_executable(platform::current_executable());
    prepare_installation(paths);
    GuardedApplication qt(argc, argv);
    shell::apply_appearance(paths);
    shell::DialogPrompts prompts;
    // An error that ends the program is said before it ends, not only written to the crash records.
    try {
        ensure_user_data_layout(paths.user_data_root, paths.config_template());
        Application app({.paths = paths}, prompts);
        prompts.keep_folder_in(app.store);
        BackgroundJob::start(
            &qt, [paths](const BackgroundJob& job) { shell::cleanup_legacy_update_helpers(paths, job.stop()); }, [] {},
            [](const std::exception&) {});
        app.window.show();
        const int exit_code = QApplication::exec();
        app.shutdown.run();
        // All is saved. A thread that has ignored its stop may still use the services, so they are not destroyed.
        std::_Exit(exit_code);
    } catch (const std::exception& error) {
        shell::report_current_exception();
        // A screen that nobody sees would wait for ever on the box.
        if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal")
            std::_Exit(1);
        prompts.critical("软件无法继续运行",
                         fmt("软件遇到无法继续的错误，即将退出：{}\n\n错误详情已写入 {}。请按提示修复后重新启动软件。",
                             error_message(error), paths.crash_log_dir()));
        std::_Exit(1);
    }
}

}  // namespace
}  // namespace vantelo::app

int main(int argc, char** argv) {
    using namespace vantelo;
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    if (publishing::is_worker_start(arguments)) return publishing::reusable_account_worker_entry();

    const QString app_dir = parent_path(platform::current_executable());
    const shell::AppPaths paths{app_dir, resolve_user_data_root(app_dir)};
    shell::install_crash_diagnostics(paths.crash_log_dir());
    try {
        if (const auto marker = app::update_health_marker_argument(arguments))
            app::check_health(argc, argv, paths, *marker);
        app::run_desktop(argc, argv, paths);
    } catch (...) {
        shell::report_current_exception();
        return 1;
    }
}
