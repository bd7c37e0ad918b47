// Finds out, while the program still runs, whether a delta package fits the installed files.
#pragma once

#include <QString>

#include "base/stop_token.h"

namespace vantelo::shell {

// Throws UpdateError when the package or its manifest cannot be read.
bool package_matches_installation(const QString& package, const QString& install_dir, int installed_code,
                                  const StopToken& stop = {});

}  // namespace vantelo::shell
