// The program's name and version, and the names of its executables.
#pragma once

#include <QStringList>

#include "platform/system.h"

namespace vantelo::shell {

inline const QString APP_NAME = "Vantelo";
inline const QString APP_VERSION = "V3.0.71";
extern const int APP_VERSION_CODE;
inline const QString APP_WINDOW_TITLE = "抖音" + APP_NAME + " " + APP_VERSION;

// The name that shortcuts start, and the name under which an update may deliver this build.
inline const QString CANONICAL_EXE_NAME = platform::executable_name(APP_NAME);
inline const QString BRIDGE_EXE_NAME = platform::executable_name(APP_NAME + APP_VERSION);

inline const QString UPDATE_HELPER_NAME = platform::executable_name("updater");
inline const QString VERSIONED_UPDATE_HELPER_NAME = platform::executable_name("updater-" + APP_VERSION);
inline const QStringList LEGACY_UPDATE_HELPER_NAMES = {platform::executable_name("updater-v1")};

}  // namespace vantelo::shell
