// Where the checkout and the build's products are.
#pragma once

#include <QString>

namespace vantelo::test {

QString source_path(const QString& relative);
QString build_path(const QString& relative);
// The program built from tests/*/programs/`name`.cpp.
QString test_program(const QString& name);

}  // namespace vantelo::test
