// Reads the zip archive of an update. Both operations throw UpdateApplyError.
#pragma once

#include "updater/files.h"

namespace vantelo::updater {

int package_target_version_code(const QString& package);

// Writes nothing when any entry is a link or leads out of `target`.
void safe_extract(const QString& package, const QString& target, Milliseconds retry_time);

}  // namespace vantelo::updater
