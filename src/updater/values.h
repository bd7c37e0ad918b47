// Lenient reading of the JSON files that an update meets.
#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

namespace vantelo::updater {

using Value = nlohmann::json;

// A discarded value when the bytes are no JSON.
inline Value parse_value(const QByteArray& bytes) {
    return Value::parse(bytes.begin(), bytes.end(), nullptr, false);
}

// Null when there is no such key, or no object.
inline const Value& field(const Value& object, const std::string& key) {
    static const Value missing;
    const auto found = object.find(key);
    return found == object.end() ? missing : *found;
}

inline QString text_of(const Value& value) {
    if (value.is_null()) return {};
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

inline int whole_number(const Value& value, int fallback) {
    bool ok = false;
    const int number = text_of(value).toInt(&ok);
    return ok ? number : fallback;
}

}  // namespace vantelo::updater
