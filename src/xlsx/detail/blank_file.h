// The smallest xlsx file that every spreadsheet program opens without complaint.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantelo::xlsx::detail {

QByteArray blank_file(const QString& sheet_title);

}  // namespace vantelo::xlsx::detail
