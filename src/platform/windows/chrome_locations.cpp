#include "platform/chrome_locations.h"

#include <QDir>

#include "platform/system.h"

namespace vantelo::platform {

QStringList chrome_locations() {
    const QString local_data = QDir::fromNativeSeparators(environment_variable("LOCALAPPDATA"));
    QStringList places;
    for (const QString& folder : {QString("C:/Program Files"), QString("C:/Program Files (x86)"), local_data}) {
        if (!folder.isEmpty()) places.append(folder + "/Google/Chrome/Application/chrome.exe");
    }
    return places;
}

}  // namespace vantelo::platform
