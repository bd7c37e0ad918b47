// Small readings and edits of JSON that the sections of the configuration document share.
#pragma once

#include "base/json.h"
#include "base/text.h"

namespace vantelo {

inline QString trimmed_text(const Json& object, const char* key) {
    return trim(to_text(member(object, key)));
}

// Neither null nor the empty text; zero, false and an empty list are values.
inline bool has_value(const Json& value) {
    return !value.is_null() && value != "";
}

// The place of `key`, made when it is missing. Like any insertion, this may move the object's other members.
inline Json& entry(Json& object, const QString& key) {
    return object[key.toStdString()];
}

inline bool has_entry(const Json& object, const QString& key) {
    return object.contains(key.toStdString());
}

inline void remove_entry(Json& object, const QString& key) {
    object.erase(key.toStdString());
}

// The object under `key`; whatever else stands there is replaced by an empty one.
inline Json& object_under(Json& object, const QString& key) {
    Json& child = entry(object, key);
    if (!child.is_object()) child = Json::object();
    return child;
}

void remove_elements(Json& array, auto unwanted) {
    std::erase_if(array.get_ref<Json::array_t&>(), unwanted);
}

// A test for rows whose `key` holds exactly `text`.
inline auto row_with(const char* key, QString text) {
    return [key, text = std::move(text)](const Json& row) { return to_text(member(row, key)) == text; };
}

// Null when no element passes.
Json* find_element(Json& array, auto wanted) {
    const auto found = std::find_if(array.begin(), array.end(), wanted);
    return found == array.end() ? nullptr : &*found;
}

}  // namespace vantelo
