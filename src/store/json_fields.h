// Turns a record into JSON and back from one list of its fields:
//
//   void poi_fields(auto& item, auto field) { field("poi_id", item.poi_id); ... }
//   poi_fields(item, FieldReader{json});      poi_fields(item, FieldWriter{json});
#pragma once

#include <optional>
#include <vector>

#include "base/json.h"

namespace vantelo {

template <typename Record>
concept JsonRecord = requires(const Record& record, const Json& json) {
    record.to_json();
    Record::from_json(json);
};

// A value that is missing or cannot be converted leaves the field as it is.
struct FieldReader {
    const Json& object;

    template <typename Field>
    void operator()(const char* key, Field& field) const {
        if (const Json& value = member(object, key); !value.is_null()) read(value, field);
    }

private:
    static void read(const Json& value, QString& field) { field = to_text(value); }
    static void read(const Json& value, QStringList& field) { field = to_texts(value); }
    static void read(const Json& value, bool& field) { field = is_truthy(value); }
    static void read(const Json& value, int& field) { field = to_int(value, field); }
    static void read(const Json& value, double& field) { field = to_number(value).value_or(field); }
    static void read(const Json& value, std::optional<int>& field) {
        if (to_integer(value)) field = to_int(value);
    }
    static void read(const Json& value, std::optional<QStringList>& field) {
        if (value.is_array()) field = to_texts(value);
    }
    template <JsonRecord Record>
    static void read(const Json& value, Record& field) {
        field = Record::from_json(value);
    }
    template <JsonRecord Record>
    static void read(const Json& value, std::vector<Record>& field) {
        field.clear();
        for (const Json& entry : as_array(value)) {
            if (entry.is_object()) field.push_back(Record::from_json(entry));
        }
    }
};

// A key that the object already has keeps its place. An empty optional is left out.
struct FieldWriter {
    Json& object;

    template <typename Field>
    void operator()(const char* key, const Field& field) const {
        object[key] = field;
    }
    template <typename Field>
    void operator()(const char* key, const std::optional<Field>& field) const {
        if (field) object[key] = *field;
    }
    template <JsonRecord Record>
    void operator()(const char* key, const Record& field) const {
        object[key] = field.to_json();
    }
    template <JsonRecord Record>
    void operator()(const char* key, const std::vector<Record>& field) const {
        Json& list = object[key] = Json::array();
        for (const Record& record : field) list.push_back(record.to_json());
    }
};

// The members of `object` that `known` lacks.
inline Json unknown_keys(const Json& object, const Json& known) {
    Json rest = Json::object();
    for (const auto& [key, value] : as_object(object).items()) {
        if (!known.contains(key)) rest[key] = value;
    }
    return rest;
}

}  // namespace vantelo
