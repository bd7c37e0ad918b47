// The times that operators type, and the durations and sizes that they read.
#pragma once

#include <QString>
#include <optional>

namespace vantelo::toolbox {

// Seconds from "90", "1:30" or "01:02:03.5". Throws ValueError.
double parse_time_text(const QString& value);
// The same, but nothing for a text that means the end of the video.
std::optional<double> parse_end_time_text(const QString& value);

// "HH:MM:SS"
QString format_duration(double seconds);
// "1.5 KB"
QString format_file_size(qint64 bytes);

}  // namespace vantelo::toolbox
