// Moves a formula, as filling it down or across does.
#pragma once

#include <QString>

namespace vantelo::xlsx::detail {

// References move unless a "$" pins them.
QString shift_formula(const QString& formula, int rows, int columns);

}  // namespace vantelo::xlsx::detail
