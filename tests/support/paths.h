// Where the checkout and the build's products are.
#pragma once

#include <QString>

namespace vantelo::test {

// Whether these tests are the Windows build's, which runs under Wine.
#ifdef _WIN32
constexpr bool WINDOWS_BUILD = true;
#else
constexpr bool WINDOWS_BUILD = false;
#endif

QString source_path(const QString& relative);
QString build_path(const QString& relative);
// The program built from tests/*/programs/`name`.cpp.
QString test_program(const QString& name);

}  // namespace vantelo::test
