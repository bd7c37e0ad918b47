// JSON that keeps its key order, and the loose conversions for values that people or other programs wrote.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

template <>
struct nlohmann::adl_serializer<QString> {
    static void to_json(ordered_json& json, const QString& text);
    static void from_json(const ordered_json& json, QString& text);
};

template <>
struct nlohmann::adl_serializer<QStringList> {
    static void to_json(ordered_json& json, const QStringList& texts);
    static void from_json(const ordered_json& json, QStringList& texts);
};

namespace vantelo {

// Look-ups are linear, so index a large object before searching it repeatedly.
// Beware that `Json copy{other}` makes an array: initialise with `=`.
using Json = nlohmann::ordered_json;

// Accepts a byte-order mark. Throws ValueError.
Json parse_json(std::string_view utf8);
Json parse_json(const QByteArray& utf8);
inline Json parse_json(const char* utf8) {
    return parse_json(std::string_view(utf8));
}
std::optional<Json> try_parse_json(const QByteArray& utf8);

// UTF-8 with non-ASCII characters as they are; on one line when `indent` is negative.
QByteArray dump_json(const Json& value, int indent = -1);

// The value under `key`; null when there is none or `object` is no object.
const Json& member(const Json& object, std::string_view key);
const Json& member(const Json& object, const QString& key);
inline const Json& member(const Json& object, const char* key) {
    return member(object, std::string_view(key));
}

// The value itself when it has that type, else an empty object or array.
const Json& as_object(const Json& value);
const Json& as_array(const Json& value);

// Null is empty, a truth value "True" or "False", a number or container its JSON text.
QString to_text(const Json& value);
// The text of each entry of an array; empty for anything else.
QStringList to_texts(const Json& value);
// The first value under `keys`, in their order, whose trimmed text is not empty; empty when there is none.
QString first_text(const Json& object, std::initializer_list<const char*> keys);

// A fraction is cut towards zero; a text must be a whole number, blanks around it allowed.
std::optional<qint64> to_integer(const Json& value);
// Like to_integer, held to the range of int.
int to_int(const Json& value, int fallback = 0);
// Never NaN or infinite.
std::optional<double> to_number(const Json& value);

// False for null, false, zero, and an empty text, array or object.
bool is_truthy(const Json& value);
// Like is_truthy, but null gives `fallback`.
bool to_bool(const Json& value, bool fallback);

}  // namespace vantelo
