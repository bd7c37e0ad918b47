#include "publishing/chrome/profile_processes.h"

#include <QDir>
#include <set>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo::publishing {
namespace {

using platform::ProcessId;

constexpr Seconds EXIT_GRACE = 5s;
constexpr Seconds KILL_GRACE = 2s;

bool is_chrome_name(QString name) {
    static const QStringList NAMES = {"chrome", "chrome.exe", "chromium", "chromium-browser"};
    // Linux marks the executable of a process that was started before an upgrade.
    return NAMES.contains(name.remove(" (deleted)").toLower());
}

bool is_chrome(const platform::ProcessInfo& process) {
    return is_chrome_name(file_name(process.executable));
}

// The values of "--name=value" and "--name value", in order.
QStringList flag_values(const QStringList& arguments, const QString& flag) {
    QStringList values;
    for (int index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (argument.startsWith(flag + '=', Qt::CaseInsensitive)) {
            values.append(trim(argument.mid(flag.size() + 1)));
        } else if (argument == flag && index + 1 < arguments.size()) {
            values.append(trim(arguments[index + 1]));
        }
    }
    return values;
}

bool names_profile(const platform::ProcessInfo& process, const QString& wanted) {
    const QStringList folders = flag_values(process.arguments, "--user-data-dir");
    const QString folder = folders.isEmpty() ? QString() : trim(folders.last(), "\"");
    if (folder.isEmpty()) return false;
    const bool relative = QDir::isRelativePath(folder) && !folder.startsWith('~') && !process.working_dir.isEmpty();
    return normalized_profile_dir(relative ? join_path(process.working_dir, folder) : folder) == wanted;
}

ProfileProcess describe(const platform::ProcessInfo& process) {
    ProfileProcess found;
    found.id = process.id;
    for (const QString& port : flag_values(process.arguments, "--remote-debugging-port")) {
        found.debug_ports.push_back(port.toInt());
    }
    found.headless = std::ranges::any_of(process.arguments,
                                         [](const QString& argument) { return argument.startsWith("--headless"); });
    return found;
}

}  // namespace

QString normalized_profile_dir(const QString& path) {
    return platform::path_key(path);
}

// On Linux only the main process matches: its children show one joined text, in which a folder cannot be told apart.
// A browser of another user that names the profile is none of ours: it would be closed, or handed the cookies.
std::vector<ProfileProcess> profile_processes(const QString& profile_dir) {
    if (trim(profile_dir).isEmpty()) return {};
    const QString wanted = normalized_profile_dir(profile_dir);
    std::vector<ProfileProcess> found;
    for (const platform::ProcessInfo& process : platform::list_processes(is_chrome_name)) {
        if (is_chrome(process) && names_profile(process, wanted) && platform::runs_as_current_user(process.id))
            found.push_back(describe(process));
    }
    return found;
}

std::vector<ProcessId> profile_process_ids(const QString& profile_dir) {
    std::set<ProcessId> ids;
    for (const ProfileProcess& process : profile_processes(profile_dir)) {
        ids.insert(process.id);
        for (const ProcessId descendant : platform::descendants_of(process.id)) ids.insert(descendant);
    }
    return {ids.begin(), ids.end()};
}

bool chrome_debug_port_owned_by_profile(int port, const QString& profile_dir) {
    return std::ranges::any_of(profile_processes(profile_dir), [port](const ProfileProcess& process) {
        return std::ranges::count(process.debug_ports, port) > 0;
    });
}

void terminate_profile_chrome(const QString& profile_dir) {
    for (const ProfileProcess& process : profile_processes(profile_dir)) platform::terminate_process(process.id);
}

void close_profile_chrome(const QString& profile_dir) {
    const std::vector<ProcessId> tree = profile_process_ids(profile_dir);
    if (tree.empty()) return;
    // The main process ends its children itself, after they have written the cookies to the disk.
    terminate_profile_chrome(profile_dir);
    const std::vector<ProcessId> survivors = platform::wait_for_processes(tree, EXIT_GRACE);
    for (const ProcessId id : survivors) platform::kill_process(id);
    platform::wait_for_processes(survivors, KILL_GRACE);
}

}  // namespace vantelo::publishing
