#include "toolbox/time_text.h"

#include <cmath>

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"

namespace vantelo::toolbox {
namespace {

std::optional<double> read_seconds(const QString& text) {
    const QStringList parts = text.split(':');
    if (parts.size() == 1) return to_number(text);
    if (parts.size() > 3) return std::nullopt;
    double seconds = 0;
    for (int index = 0; index < parts.size(); ++index) {
        const auto number = to_number(parts[index]);
        if (!number || *number < 0 || (index > 0 && *number >= 60)) return std::nullopt;
        seconds = seconds * 60 + *number;
    }
    return seconds;
}

}  // namespace

double parse_time_text(const QString& value) {
    const QString text = trim(value);
    if (text.isEmpty()) throw ValueError("时间不能为空");
    const auto seconds = read_seconds(text);
    if (!seconds) throw ValueError(fmt("时间格式不正确：{}，请使用 00:00:00", text));
    if (*seconds < 0) throw ValueError("时间不能小于 0");
    return *seconds;
}

std::optional<double> parse_end_time_text(const QString& value) {
    const QString text = trim(value);
    if (text.isEmpty() || text == "结束" || text == "视频结束") return std::nullopt;
    return parse_time_text(text);
}

QString format_duration(double seconds) {
    const qint64 whole = std::max(0LL, std::llrint(seconds));
    return QString::asprintf("%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

QString format_file_size(qint64 bytes) {
    auto size = static_cast<double>(std::max<qint64>(bytes, 0));
    for (const char* unit : {"B", "KB", "MB"}) {
        if (size < 1024) return fmt("{} {}", fixed(size, 1), unit);
        size /= 1024;
    }
    return fixed(size, 1) + " GB";
}

}  // namespace vantelo::toolbox
