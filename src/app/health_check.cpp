#include "app/health_check.h"

#include "app/application.h"
#include "platform/files.h"
#include "shell/app_identity.h"
#include "shell/ui/dialog_prompts.h"
#include "store/data_root.h"

namespace vantelo::app {
namespace {

void write_marker(const QString& marker_path, const char* status, const Json& details) {
    Json marker{{"status", status}, {"version", shell::APP_VERSION}, {"versionCode", shell::APP_VERSION_CODE}};
    marker.update(details);
    platform::write_file_atomically(marker_path, dump_json(marker, 2));
}

// Returns the number of accounts.
size_t open_and_close(const shell::AppPaths& paths) {
    ensure_user_data_layout(paths.user_data_root, paths.config_template());
    shell::DialogPrompts prompts;
    Application app({.paths = paths, .health_check = true, .member_record = MemberAuth{.username = "更新启动检测"}},
                    prompts);
    const size_t accounts = app.store.accounts().size();
    app.store.proxies();
    app.store.groups();
    for (const shell::PageEntry& page : shell::PAGES) app.window.switch_page(page.id);
    app.shutdown.run();
    return accounts;
}

}  // namespace

std::optional<QString> update_health_marker_argument(const QStringList& arguments) {
    const int position = arguments.indexOf(HEALTH_CHECK_SWITCH);
    if (position < 0) return {};
    if (position + 1 == arguments.size()) throw ValueError("更新启动检测缺少结果文件路径。");
    return platform::resolve_path(arguments[position + 1]);
}

int run_update_health_check(const shell::AppPaths& paths, const QString& marker_path) {
    platform::make_directories(parent_path(marker_path));
    try {
        write_marker(marker_path, "ok", {{"accounts", open_and_close(paths)}});
        return 0;
    } catch (const std::exception& error) {
        write_marker(marker_path, "error",
                     {{"error", error_message(error)}, {"traceback", platform::error_trace(error)}});
        return 2;
    }
}

}  // namespace vantelo::app
