// Reads comma-separated values with double-quote quoting.
#pragma once

#include <QStringList>
#include <vector>

namespace vantelo::xlsx {

// One list per record; empty lines give none. A quoted value that spans lines is joined without its line breaks.
std::vector<QStringList> parse_csv(const QString& text);

}  // namespace vantelo::xlsx
