// Lists of names that people typed: accounts, groups, ids.
#pragma once

#include <QStringList>

namespace vantelo {

// Trimmed, without the empty ones.
QStringList trimmed_names(const QStringList& names);
// Also without repeats, in first-seen order.
QStringList distinct_names(const QStringList& names);

}  // namespace vantelo
