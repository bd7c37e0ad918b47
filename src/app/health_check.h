// Proves a freshly installed build on the real user data, before the update program commits the update.
#pragma once

#include <QStringList>
#include <optional>

#include "shell/app_paths.h"

namespace vantelo::app {

// Nothing on a normal start. Throws ValueError for a switch without a path.
std::optional<QString> update_health_marker_argument(const QStringList& arguments);

// Builds the window with all its pages, closes it unseen, and writes the outcome to the marker. Returns 0 or 2.
int run_update_health_check(const shell::AppPaths& paths, const QString& marker_path);

}  // namespace vantelo::app
