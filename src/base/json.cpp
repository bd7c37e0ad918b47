#include "base/json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "base/error.h"
#include "base/text.h"

using vantelo::Json;

void nlohmann::adl_serializer<QString>::to_json(Json& json, const QString& text) {
    json = text.toStdString();
}

void nlohmann::adl_serializer<QString>::from_json(const Json& json, QString& text) {
    text = QString::fromStdString(json.get_ref<const std::string&>());
}

void nlohmann::adl_serializer<QStringList>::to_json(Json& json, const QStringList& texts) {
    json = Json::array();
    for (const QString& text : texts) json.push_back(text);
}

void nlohmann::adl_serializer<QStringList>::from_json(const Json& json, QStringList& texts) {
    texts.clear();
    for (const Json& entry : json.get_ref<const Json::array_t&>()) texts.append(entry.get<QString>());
}

namespace vantelo {
namespace {

// Copying and dumping recurse, so outside input must not nest without bound.
constexpr size_t MAX_DEPTH = 512;

// Builds a document in linear time. The library's own builder searches an object for every key that it adds, and
// copies all earlier values whenever the object grows.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    Json take() { return std::move(result_); }

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(size_t) override { return open(); }
    bool start_array(size_t) override { return open(); }

    bool key(string_t& name) override {
        open_.back().keys.push_back(std::move(name));
        return true;
    }

    bool end_array() override {
        Json array = std::move(open_.back().values);
        open_.pop_back();
        return add(std::move(array));
    }

    bool end_object() override {
        Container closed = std::move(open_.back());
        open_.pop_back();
        auto& keys = closed.keys;
        auto& values = closed.values;
        Json object = Json::object();
        auto& entries = object.get_ref<Json::object_t&>();
        entries.reserve(keys.size());
        if (keys.size() <= SMALL_OBJECT) {
            // Most objects are small, and a search of their few keys costs less than an index.
            for (size_t index = 0; index < keys.size(); ++index) {
                const auto known =
                    std::ranges::find_if(entries, [&](const auto& entry) { return entry.first == keys[index]; });
                if (known == entries.end()) {
                    entries.emplace_back(std::move(keys[index]), std::move(values[index]));
                } else {
                    known->second = std::move(values[index]);
                }
            }
            return add(std::move(object));
        }
        std::unordered_map<std::string_view, size_t> positions;
        for (size_t index = 0; index < keys.size(); ++index) {
            const auto [known, is_new] = positions.emplace(keys[index], entries.size());
            if (is_new) entries.emplace_back(keys[index], nullptr);
            entries.data()[known->second].second = std::move(values[index]);
        }
        return add(std::move(object));
    }

    bool parse_error(size_t position, const std::string&, const Json::exception&) override {
        // The library's message quotes the input, which may hold a secret.
        throw ValueError(fmt("JSON 格式错误（第 {} 字节）。", position));
    }

private:
    static constexpr size_t SMALL_OBJECT = 16;

    struct Container {
        std::vector<std::string> keys;
        Json::array_t values;
    };

    bool open() {
        if (open_.size() == MAX_DEPTH) throw ValueError("JSON 嵌套层级过深。");
        open_.emplace_back();
        return true;
    }

    bool add(Json value) {
        (open_.empty() ? result_ : open_.back().values.emplace_back()) = std::move(value);
        return true;
    }

    std::vector<Container> open_;
    Json result_;
};

}  // namespace

Json parse_json(std::string_view utf8) {
    DocumentBuilder builder;
    Json::sax_parse(utf8, &builder);
    // The library takes a NUL byte for the end of its input, which would hide a half-overwritten file.
    if (const size_t nul = utf8.find('\0'); nul != utf8.npos)
        throw ValueError(fmt("JSON 格式错误（第 {} 字节）。", nul + 1));
    return builder.take();
}

Json parse_json(const QByteArray& utf8) {
    return parse_json(std::string_view(utf8.constData(), utf8.size()));
}

std::optional<Json> try_parse_json(const QByteArray& utf8) {
    try {
        return std::make_optional(parse_json(utf8));
    } catch (const ValueError&) {
        return std::nullopt;
    }
}

QByteArray dump_json(const Json& value, int indent) {
    return QByteArray::fromStdString(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

const Json& member(const Json& object, std::string_view key) {
    static const Json missing;
    for (const auto& [name, value] : as_object(object).get_ref<const Json::object_t&>()) {
        if (name == key) return value;
    }
    return missing;
}

const Json& member(const Json& object, const QString& key) {
    return member(object, std::string_view(key.toStdString()));
}

const Json& as_object(const Json& value) {
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

const Json& as_array(const Json& value) {
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

QString to_text(const Json& value) {
    if (value.is_string()) return value.get<QString>();
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return QString::fromUtf8(dump_json(value));
}

QStringList to_texts(const Json& value) {
    QStringList texts;
    for (const Json& entry : as_array(value)) texts.append(to_text(entry));
    return texts;
}

QString first_text(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const QString text = trim(to_text(member(object, key))); !text.isEmpty()) return text;
    }
    return {};
}

std::optional<qint64> to_integer(const Json& value) {
    if (value.is_string()) {
        bool ok = false;
        const qint64 number = nfkc(trim(to_text(value))).toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    if (value.is_number_unsigned() && value.get<quint64>() > LLONG_MAX) return std::nullopt;
    if (value.is_number_integer()) return value.get<qint64>();
    const auto number = to_number(value);
    if (!number || std::abs(*number) >= 0x1p63) return std::nullopt;
    return static_cast<qint64>(*number);
}

int to_int(const Json& value, int fallback) {
    return static_cast<int>(std::clamp<qint64>(to_integer(value).value_or(fallback), INT_MIN, INT_MAX));
}

std::optional<double> to_number(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    bool ok = value.is_number();
    double number = ok ? value.get<double>() : 0;
    if (value.is_string()) number = nfkc(trim(to_text(value))).toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

bool is_truthy(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    return !value.empty();
}

bool to_bool(const Json& value, bool fallback) {
    return value.is_null() ? fallback : is_truthy(value);
}

}  // namespace vantelo
