// Spreadsheet XML, whose elements may carry any namespace prefix.
#pragma once

#include <QString>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vantelo::xlsx::detail {

using Node = pugi::xml_node;

// All names here are names without a prefix.
bool is_named(Node node, std::string_view name);
Node child(Node parent, std::string_view name);
std::vector<Node> children(Node parent, std::string_view name);
void remove_children(Node parent, std::string_view name);

// `name` with the prefix of `parent`.
std::string name_under(Node parent, std::string_view name);
Node append(Node parent, std::string_view name);
Node prepend(Node parent, std::string_view name);

template <typename Value>
void set_attribute(Node node, const char* name, Value value) {
    pugi::xml_attribute attribute = node.attribute(name);
    (attribute ? attribute : node.append_attribute(name)).set_value(value);
}

// The whole document that holds `node`, as a part of the file.
QByteArray part_text(Node node);

// The format writes a character that XML forbids as "_xHHHH_".
QByteArray escape_text(const QString& text);
// The same, appended, and without a copy for the most texts, which need no escape.
void append_escaped_text(QByteArray& out, const QString& text);
QString unescape_text(std::string_view utf8);

}  // namespace vantelo::xlsx::detail
