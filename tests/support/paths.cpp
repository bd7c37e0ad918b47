#include "support/paths.h"

#include "base/path.h"
#include "platform/system.h"

namespace vantelo::test {

QString source_path(const QString& relative) {
    return join_path(SOURCE_DIR, relative);
}

QString build_path(const QString& relative) {
    return join_path(BUILD_DIR, relative);
}

QString test_program(const QString& name) {
    return build_path("tests/programs/" + platform::executable_name(name));
}

}  // namespace vantelo::test
