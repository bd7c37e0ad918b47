#include "store/data_root.h"

#include <QDir>
#include <QFileInfo>

#include "base/json.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"

namespace vantelo {
namespace {

bool holds_json_object(const QString& path) {
    try {
        return QFileInfo(path).isFile() && parse_json(platform::read_file(path)).is_object();
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

const QStringList LOCK_FILE_NAMES = {"SingletonLock", "SingletonCookie", "SingletonSocket"};

const QStringList VOLATILE_PROFILE_DIRECTORY_NAMES = {
    "Code Cache",        "Media Cache",        "Web Applications",    "Cache",
    "Crashpad",          "GPUCache",           "DawnCache",           "ShaderCache",
    "CacheStorage",      "blob_storage",       "GrShaderCache",       "BrowserMetrics",
    "DawnGraphiteCache", "GPUPersistentCache", "component_crx_cache", "optimization_guide_model_store"};

const QStringList DATABASE_NAMES = {"publish_records.db", "violation_monitor.db", "statistics_outbox.db",
                                    "statistics_outbox.db-wal", "statistics_outbox.db-shm"};

QString resolve_user_data_root(const QString& app_dir, const QStringList& argv) {
    return argv.mid(1).contains(HEALTH_CHECK_SWITCH) ? inherited_data_root(app_dir) : platform::resolve_path(app_dir);
}

QString inherited_data_root(const QString& app_dir) {
    return platform::resolve_path(first_non_empty({trim(platform::environment_variable(USER_DATA_ENV)), app_dir}));
}

QString data_assets_dir(const QString& data_root) {
    return join_path(data_root, "assets");
}

QString data_profiles_dir(const QString& data_root) {
    return join_path(data_root, "账号文件夹");
}

QString data_tasks_dir(const QString& data_root) {
    return join_path(data_root, "任务表格目录");
}

QString data_config_path(const QString& data_root) {
    return join_path(data_assets_dir(data_root), "config.json");
}

QString data_records_path(const QString& data_root) {
    return join_path(data_assets_dir(data_root), "publish_records.db");
}

namespace {

// The document, the run log and the databases hold secrets and the operator's work: no other user of the machine may
// read them, and the folders let nobody else in, whatever an earlier version left.
void restrict_layout_to_owner(const QString& root) {
    for (const QString& folder : {root, data_assets_dir(root), data_profiles_dir(root), data_tasks_dir(root)})
        platform::restrict_to_owner(folder);
    for (const QFileInfo& file : QDir(data_assets_dir(root)).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!file.isSymLink()) platform::restrict_to_owner(file.filePath());
    }
}

}  // namespace

QString ensure_user_data_layout(const QString& data_root, const QString& template_config) {
    const QString root = platform::resolve_path(data_root);
    for (const QString& folder : {data_assets_dir(root), data_profiles_dir(root), data_tasks_dir(root)}) {
        platform::make_directories(folder);
    }
    const QString config = data_config_path(root);
    if (!QFileInfo::exists(config)) {
        if (QFileInfo(template_config).isFile()) {
            platform::copy_file(template_config, config);
        } else {
            platform::write_file_atomically(config, "{}");
        }
    }
    restrict_layout_to_owner(root);
    return root;
}

QString previous_fixed_user_data_root() {
    const QString local = first_non_empty(
        {trim(platform::environment_variable("LOCALAPPDATA")), join_path(QDir::homePath(), "AppData", "Local")});
    return platform::resolve_path(join_path(local, "Tamor", "Vantelo"));
}

QStringList config_candidates(const QString& root) {
    const QString folder = platform::resolve_path(root);
    return {data_config_path(folder), join_path(folder, "数据", "config.json"), join_path(folder, "ini", "config.json"),
            join_path(folder, "config.json")};
}

std::optional<QString> find_config(const QString& root) {
    for (const QString& candidate : config_candidates(root)) {
        if (holds_json_object(candidate)) return candidate;
    }
    return std::nullopt;
}

void migration_progress(const MigrationProgress& progress, double percent, const QString& message) {
    if (progress) progress(static_cast<int>(std::clamp(percent, 0.0, 100.0)), message);
}

}  // namespace vantelo
