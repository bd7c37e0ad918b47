#include "support/paths.h"

#include <QFileInfo>

#include "base/path.h"
#include "platform/system.h"

namespace vantelo::test {

// Under Wine the folders are known by Unix paths, which gain their drive only here.
QString source_path(const QString& relative) {
    return join_path(QFileInfo(SOURCE_DIR).absoluteFilePath(), relative);
}

QString build_path(const QString& relative) {
    return join_path(QFileInfo(BUILD_DIR).absoluteFilePath(), relative);
}

QString test_program(const QString& name) {
    return build_path("tests/programs/" + platform::executable_name(name));
}

}  // namespace vantelo::test
