// The folder that holds all user data of one installation, and where older installations kept theirs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/system.h"

namespace vantelo {

// Start-up sets it to the data root, and every process that the program starts inherits it.
inline const QString USER_DATA_ENV = "TAMOR_USER_DATA_DIR";
inline const QString HEALTH_CHECK_SWITCH = "--internal-update-health-check";

// For start-up: the installation folder, except that a health check works on the data that USER_DATA_ENV names.
QString resolve_user_data_root(const QString& app_dir, const QStringList& argv = platform::current_arguments());
// For a component that was given no data root: USER_DATA_ENV when it is set, else the installation folder.
QString inherited_data_root(const QString& app_dir);

// These only join paths.
QString data_assets_dir(const QString& data_root);
QString data_profiles_dir(const QString& data_root);
QString data_tasks_dir(const QString& data_root);
QString data_config_path(const QString& data_root);
QString data_records_path(const QString& data_root);

// Creates what is missing and returns the resolved root. Throws IoError.
QString ensure_user_data_layout(const QString& data_root, const QString& template_config = {});

// What a copy of a Chrome profile leaves out: its single-instance files, and the caches that Chrome rebuilds.
extern const QStringList LOCK_FILE_NAMES;
extern const QStringList VOLATILE_PROFILE_DIRECTORY_NAMES;
// The record files that an import copies.
extern const QStringList DATABASE_NAMES;

// The per-user folder of an earlier version; it need not exist.
QString previous_fixed_user_data_root();
// Where an installation may keep its configuration document, in search order.
QStringList config_candidates(const QString& root);
// The first candidate that holds a JSON object.
std::optional<QString> find_config(const QString& root);

using MigrationProgress = std::function<void(int percent, const QString& message)>;
// Reports a whole percent within 0..100; `progress` may be empty.
void migration_progress(const MigrationProgress& progress, double percent, const QString& message);

}  // namespace vantelo
