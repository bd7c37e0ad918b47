#include "xlsx/detail/xml.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vantelo::xlsx::detail {
namespace {

constexpr int ESCAPE_LENGTH = 7;

size_t prefix_length(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? 0 : colon + 1;
}

std::optional<QChar> escape_at(const QString& text, int at) {
    if (text[at] != '_' || at + ESCAPE_LENGTH > text.size() || text[at + 1] != 'x' || text[at + 6] != '_') return {};
    const QStringRef digits = text.midRef(at + 2, 4);
    const auto is_hex = [](QChar digit) { return QLatin1String("0123456789abcdefABCDEF").contains(digit); };
    if (!std::all_of(digits.begin(), digits.end(), is_hex)) return {};
    return QChar(digits.toUShort(nullptr, 16));
}

// A carriage return is allowed, but parsers turn it into a line feed.
bool needs_escape(const QString& text, int at) {
    const QChar unit = text[at];
    if (unit.unicode() < 0x20) return unit != '\t' && unit != '\n';
    if (unit.isHighSurrogate()) return at + 1 == text.size() || !text[at + 1].isLowSurrogate();
    if (unit.isLowSurrogate()) return at == 0 || !text[at - 1].isHighSurrogate();
    return unit.unicode() >= 0xFFFE || escape_at(text, at);
}

}  // namespace

// Called for every cell and its parts, so it measures no name.
bool is_named(Node node, std::string_view name) {
    const char* full = node.name();
    const auto ends_as_name = [&](const char* at) {
        return std::strncmp(at, name.data(), name.size()) == 0 && at[name.size()] == '\0';
    };
    if (ends_as_name(full)) return true;
    const char* colon = std::strchr(full, ':');
    return colon && ends_as_name(colon + 1);
}

Node child(Node parent, std::string_view name) {
    return parent.find_child([name](Node node) { return is_named(node, name); });
}

std::vector<Node> children(Node parent, std::string_view name) {
    std::vector<Node> found;
    for (const Node node : parent) {
        if (is_named(node, name)) found.push_back(node);
    }
    return found;
}

void remove_children(Node parent, std::string_view name) {
    for (const Node node : children(parent, name)) parent.remove_child(node);
}

std::string name_under(Node parent, std::string_view name) {
    return std::string(parent.name(), prefix_length(parent.name())).append(name);
}

Node append(Node parent, std::string_view name) {
    return parent.append_child(name_under(parent, name).c_str());
}

Node prepend(Node parent, std::string_view name) {
    return parent.prepend_child(name_under(parent, name).c_str());
}

namespace {

// Whether any unit needs the slow path: a character that the format escapes, or text that reads as an escape.
bool plain_text(const QString& text) {
    const ushort* units = text.utf16();
    for (int at = 0, size = text.size(); at < size; ++at) {
        const ushort unit = units[at];
        if (unit >= 0x20 && unit < 0xD800 && unit != '_') continue;
        if (unit == '\t' || unit == '\n' || (unit >= 0xE000 && unit < 0xFFFE)) continue;
        if (unit == '_' && !escape_at(text, at)) continue;
        if (QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(units[at + 1])) {
            ++at;
            continue;
        }
        return false;
    }
    return true;
}

// UTF-8 of text without lone surrogates.
void append_utf8(QByteArray& out, const QString& text) {
    const int before = out.size();
    out.resize(before + text.size() * 3);
    auto* write = reinterpret_cast<uchar*>(out.data() + before);
    const ushort* units = text.utf16();
    for (int at = 0, size = text.size(); at < size; ++at) {
        const uint unit = units[at];
        if (unit < 0x80) {
            *write++ = static_cast<uchar>(unit);
        } else if (unit < 0x800) {
            *write++ = static_cast<uchar>(0xC0 | unit >> 6);
            *write++ = static_cast<uchar>(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit)) {
            const uint code = QChar::surrogateToUcs4(static_cast<ushort>(unit), units[++at]);
            *write++ = static_cast<uchar>(0xF0 | code >> 18);
            *write++ = static_cast<uchar>(0x80 | (code >> 12 & 0x3F));
            *write++ = static_cast<uchar>(0x80 | (code >> 6 & 0x3F));
            *write++ = static_cast<uchar>(0x80 | (code & 0x3F));
        } else {
            *write++ = static_cast<uchar>(0xE0 | unit >> 12);
            *write++ = static_cast<uchar>(0x80 | (unit >> 6 & 0x3F));
            *write++ = static_cast<uchar>(0x80 | (unit & 0x3F));
        }
    }
    out.truncate(static_cast<int>(reinterpret_cast<char*>(write) - out.data()));
}

}  // namespace

void append_escaped_text(QByteArray& out, const QString& text) {
    if (plain_text(text)) {
        append_utf8(out, text);
    } else {
        out.append(escape_text(text));
    }
}

QByteArray escape_text(const QString& text) {
    QString escaped;
    int copied = 0;
    for (int at = 0; at < text.size(); ++at) {
        if (!needs_escape(text, at)) continue;
        escaped += text.midRef(copied, at - copied);
        escaped += QString::asprintf("_x%04X_", text[at].unicode());
        copied = at + 1;
    }
    return copied == 0 ? text.toUtf8() : escaped.append(text.midRef(copied)).toUtf8();
}

QByteArray part_text(Node node) {
    struct Writer : pugi::xml_writer {
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), static_cast<int>(size));
        }
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    } writer;
    node.root().print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

// Most texts have no escapes, and are decoded once.
QString unescape_text(std::string_view utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    if (utf8.find("_x") == std::string_view::npos) return text;
    QString plain;
    for (int at = 0; at < text.size();) {
        const std::optional<QChar> escaped = escape_at(text, at);
        plain += escaped.value_or(text.at(at));
        at += escaped ? ESCAPE_LENGTH : 1;
    }
    return plain;
}

}  // namespace vantelo::xlsx::detail
