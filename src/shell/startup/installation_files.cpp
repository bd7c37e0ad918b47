#include "shell/startup/installation_files.h"

#include <QDir>
#include <QFileInfo>

#include "base/text.h"
#include "platform/files.h"
#include "shell/app_identity.h"

namespace vantelo::shell {
namespace {

constexpr Seconds REPLACE_LIMIT = 60s;
constexpr Seconds REPLACE_RETRY = 250ms;
constexpr Seconds CLEANUP_DELAY = 8s;
constexpr Seconds DELETE_RETRY = 500ms;
constexpr int DELETE_ATTEMPTS = 20;

bool is_named(const QString& path, const QString& name) {
    return file_name(path).compare(name, Qt::CaseInsensitive) == 0;
}

QStringList executables_like(const QString& folder, const QString& stem_pattern) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({platform::executable_name(stem_pattern)}, QDir::Files)) {
        paths << join_path(folder, name);
    }
    return paths;
}

// The target may be a program that is still running; Windows then denies access until it has ended.
void replace_executable(const QString& source, const QString& target, const QString& suffix, Clock& clock) {
    const QString temporary = target + suffix;
    for (const Deadline deadline(clock, REPLACE_LIMIT);; clock.sleep(REPLACE_RETRY)) {
        try {
            platform::copy_file(source, temporary);
            return platform::replace_file(temporary, target);
        } catch (const IoError& error) {
            QFile::remove(temporary);
            if (deadline.expired() || !dynamic_cast<const AccessDeniedError*>(&error)) throw;
        }
    }
}

void take_over_older_file(const QString& source, const QString& target) {
    if (!QFileInfo::exists(source) || QFileInfo::exists(target)) return;
    try {
        platform::copy_file(source, target + ".new");
        platform::replace_file(target + ".new", target);
    } catch (const IoError&) {
        QFile::remove(target + ".new");
    }
}

bool same_content(const QString& left, const QString& right) {
    return QFileInfo(left).size() == QFileInfo(right).size() && platform::read_file(left) == platform::read_file(right);
}

void refresh_update_helper(const AppPaths& paths, Clock& clock) {
    const QString original = join_path(paths.resource_assets_dir(), UPDATE_HELPER_NAME);
    const QString installed = join_path(paths.assets_dir(), UPDATE_HELPER_NAME);
    try {
        if (!QFileInfo::exists(original) || (QFileInfo::exists(installed) && same_content(original, installed))) return;
        replace_executable(original, installed, ".new", clock);
    } catch (const IoError&) {
        // Publishing does not need it, and the next start tries again.
    }
}

QStringList old_update_helpers(const AppPaths& paths) {
    QStringList doomed = executables_like(paths.update_cache_dir(), "updater-running-*");
    for (const QString& folder : {paths.assets_dir(), paths.resource_assets_dir()}) {
        // Without the current one, an old copy is all that can update this installation.
        if (QFileInfo::exists(join_path(folder, UPDATE_HELPER_NAME))) doomed << executables_like(folder, "updater-*");
    }
    return doomed;
}

}  // namespace

void repair_bridge_executable(const QString& running_executable, Clock& clock) {
    const QString folder = parent_path(running_executable);
    if (is_named(running_executable, CANONICAL_EXE_NAME)) {
        for (const QString& bridge : executables_like(folder, APP_NAME + "V*")) QFile::remove(bridge);
    } else if (is_named(running_executable, BRIDGE_EXE_NAME)) {
        try {
            replace_executable(running_executable, join_path(folder, CANONICAL_EXE_NAME), ".bridge-new", clock);
        } catch (const AccessDeniedError& error) {
            throw RuntimeError(fmt("桥接升级无法更新主程序：{}", error.message()));
        }
    }
}

void prepare_runtime_assets(const AppPaths& paths, Clock& clock) {
    platform::make_directories(paths.assets_dir());
    for (const QString older : {"数据/config.json", "运行日志.txt", "任务表格模板.xlsx"}) {
        take_over_older_file(join_path(paths.app_dir, older), join_path(paths.assets_dir(), file_name(older)));
    }
    refresh_update_helper(paths, clock);
}

void cleanup_legacy_update_helpers(const AppPaths& paths, const StopToken& stop, Clock& clock) {
    if (!clock.sleep(CLEANUP_DELAY, stop)) return;
    for (const QString& path : old_update_helpers(paths)) {
        for (int attempt = 1; !QFile::remove(path) && QFileInfo::exists(path) && attempt < DELETE_ATTEMPTS; ++attempt) {
            if (!clock.sleep(DELETE_RETRY, stop)) return;
        }
    }
}

}  // namespace vantelo::shell
