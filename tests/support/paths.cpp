#include "support/paths.h"

#include <QFileInfo>

#include "base/path.h"
#include "platform/system.h"

namespace vantelo::test {

// Under Wine the folders are known by Unix paths, which gain their drive only here.
QString source_path(const QString& relative) {
    return QFileInfo(join_path(SOURCE_DIR, relative)).absoluteFilePath();
}

QString build_path(const QString& relative) {
    return QFileInfo(join_path(BUILD_DIR, relative)).absoluteFilePath();
}

QString test_program(const QString& name) {
    return build_path("tests/programs/" + platform::executable_name(name));
}

}  // namespace vantelo::test
