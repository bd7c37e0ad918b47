// Where this system usually keeps Chrome.
#pragma once

#include <QStringList>

namespace vantelo::platform {

// Paths of the executable, the preferred one first. They need not exist.
QStringList chrome_locations();

}  // namespace vantelo::platform
