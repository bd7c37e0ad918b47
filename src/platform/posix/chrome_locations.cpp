#include "platform/chrome_locations.h"

#include <QStandardPaths>

namespace vantelo::platform {

QStringList chrome_locations() {
    QStringList found;
    for (const char* name : {"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"}) {
        if (const QString path = QStandardPaths::findExecutable(name); !path.isEmpty()) found.append(path);
    }
    return found;
}

}  // namespace vantelo::platform
