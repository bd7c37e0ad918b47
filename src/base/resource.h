// Reads the scripts and style sheets that the build compiles into the program.
#pragma once

#include <QString>

namespace vantelo {

// `path` is written like an include: "browser/scripts/find.js". Throws FileNotFoundError.
QString resource_text(const QString& path);

}  // namespace vantelo
