#include "xlsx/detail/styles.h"

#include "base/text.h"

namespace vantelo::xlsx::detail {
namespace {

// 27 to 36 and 50 to 58 are the East Asian dates.
bool is_builtin_date_format(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool is_date_format(QString code) {
    constexpr int LONGEST_FORMAT = 255;
    static const QRegularExpression LITERALS = regex(R"("[^"]*"|\[[^\]]*\]|[\\_*].)");
    static const QRegularExpression DATE_LETTER = regex("^[^;]*[ymdhsYMDHS]");
    code.truncate(LONGEST_FORMAT);
    return code.remove(LITERALS).contains(DATE_LETTER);
}

Node append_copy_and_count(const std::vector<Node>& entries, size_t original) {
    Node list = entries[original].parent();
    set_attribute(list, "count", entries.size() + 1);
    return list.insert_copy_after(entries[original], entries.back());
}

}  // namespace

Styles::Styles(Node root) : root_(root) {
    std::map<int, bool> custom;
    for (const Node format : children(child(root, "numFmts"), "numFmt")) {
        custom[format.attribute("numFmtId").as_int()] = is_date_format(format.attribute("formatCode").value());
    }
    for (const Node format : children(child(root, "cellXfs"), "xf")) {
        const int id = format.attribute("numFmtId").as_int();
        shows_date_.push_back(custom.contains(id) ? custom[id] : is_builtin_date_format(id));
    }
}

size_t Styles::bold_variant(size_t style) {
    if (bold_variants_.contains(style)) return bold_variants_[style];
    const std::vector<Node> formats = children(child(root_, "cellXfs"), "xf");
    const std::vector<Node> fonts = children(child(root_, "fonts"), "font");
    if (style >= formats.size()) return style;
    const size_t font = formats[style].attribute("fontId").as_uint();
    if (font >= fonts.size()) return style;
    if (const Node bold = child(fonts[font], "b"); bold && bold.attribute("val").as_bool(true)) return style;

    const Node bold_font = append_copy_and_count(fonts, font);
    remove_children(bold_font, "b");
    prepend(bold_font, "b");
    const Node format = append_copy_and_count(formats, style);
    set_attribute(format, "fontId", fonts.size());
    set_attribute(format, "applyFont", 1);
    shows_date_.push_back(shows_date(style));
    return bold_variants_[style] = formats.size();
}

}  // namespace vantelo::xlsx::detail
