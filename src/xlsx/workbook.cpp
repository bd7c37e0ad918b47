#include "xlsx/workbook.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string_view>

#include "base/text.h"
#include "platform/files.h"
#include "xlsx/detail/blank_file.h"
#include "xlsx/detail/cell_grid.h"
#include "xlsx/detail/package.h"
#include "xlsx/detail/value_reader.h"

namespace vantelo::xlsx {

using namespace detail;

namespace {

QString find_workbook(Package& package) {
    const QString part = package.related_part({}, "officeDocument");
    if (part.isEmpty()) throw FormatError("文件中没有工作簿");
    return part;
}

QString find_active_sheet(Package& package, const QString& workbook) {
    const Node root = package.root(workbook);
    const std::vector<Node> sheets = children(child(root, "sheets"), "sheet");
    if (sheets.empty()) throw FormatError("工作簿中没有工作表");
    const size_t active = child(child(root, "bookViews"), "workbookView").attribute("activeTab").as_uint();
    const pugi::xml_attribute id = sheets[active < sheets.size() ? active : 0].find_attribute(
        [](pugi::xml_attribute attribute) { return std::string_view(attribute.name()).ends_with(":id"); });
    const QString part = package.part_with_id(workbook, id.value());
    if (part.isEmpty()) throw FormatError("找不到当前工作表");
    return part;
}

bool is_name_character(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte == '.' || byte == '-' || byte >= 0x80;
}

// Elements named `rows` and `items`, with or without a namespace prefix, counted in one pass over the markup before it
// is parsed.
std::pair<qsizetype, qsizetype> count_elements(const QByteArray& text, std::string_view rows, std::string_view items) {
    std::pair<qsizetype, qsizetype> count;
    const char* const end = text.constData() + text.size();
    for (const char* at = text.constData(); (at = static_cast<const char*>(std::memchr(at, '<', end - at)));) {
        const char* local = ++at;
        const char* word = at;
        while (word < end && is_name_character(static_cast<unsigned char>(*word))) ++word;
        if (word < end && *word == ':') {
            local = ++word;
            while (word < end && is_name_character(static_cast<unsigned char>(*word))) ++word;
        }
        if (word == end || (*word != '>' && *word != '/' && !std::isspace(static_cast<unsigned char>(*word)))) continue;
        const std::string_view name(local, static_cast<size_t>(word - local));
        if (name == rows) ++count.first;
        if (name == items) ++count.second;
        at = word;
    }
    return count;
}

// Only parts that are read are looked at: the active sheet, its shared strings and their neighbours.
std::function<void(const QString&, const QByteArray&)> inspector(const Limits& limits) {
    return [limits](const QString&, const QByteArray& text) {
        const auto [rows, items] = count_elements(text, "row", "si");
        if (rows > limits.rows) throw FormatError(fmt("表格超过 {} 行，超出可以读取的上限，已拒绝打开", limits.rows));
        if (items > limits.shared_strings)
            throw FormatError(fmt("表格中的不同文字超过 {} 条，超出可以读取的上限，已拒绝打开", limits.shared_strings));
    };
}

}  // namespace

struct Workbook::Parts {
    Parts(QByteArray file, const Limits& limits) : package(std::move(file), inspector(limits)) {}

    Node optional_root(const QString& part) { return part.isEmpty() ? Node() : package.root(part); }

    Package package;
    QString workbook_part = find_workbook(package);
    QString sheet_part = find_active_sheet(package, workbook_part);
    QString styles_part = package.related_part(workbook_part, "styles");
    Styles styles{optional_root(styles_part)};
    ValueReader values{optional_root(package.related_part(workbook_part, "sharedStrings")), styles,
                       child(package.root(workbook_part), "workbookPr").attribute("date1904").as_bool()};
    CellGrid grid{package.root(sheet_part)};
    Sheet sheet{grid, styles, values};
};

Workbook::Workbook(QByteArray file, const Limits& limits) : parts_(std::make_unique<Parts>(std::move(file), limits)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString& path, const Limits& limits) {
    return Workbook(platform::read_file(path), limits);
}

Workbook Workbook::create(const QString& sheet_title) {
    return Workbook(blank_file(sheet_title), {});
}

Sheet& Workbook::sheet() {
    return parts_->sheet;
}

const Sheet& Workbook::sheet() const {
    return parts_->sheet;
}

void Workbook::name_anonymous_comments(const QString& author) {
    const QString part = parts_->package.related_part(parts_->sheet_part, "comments");
    for (const Node entry : children(child(parts_->optional_root(part), "authors"), "author")) {
        if (*entry.child_value() != '\0') continue;
        entry.text() = escape_text(author).constData();
        parts_->package.mark_changed(part);
    }
}

QByteArray Workbook::to_bytes() {
    Package& package = parts_->package;
    if (parts_->styles.changed()) package.mark_changed(parts_->styles_part);
    // Excel calls a file damaged when this list names a formula that is gone, and rebuilds a missing list silently.
    package.remove_related_part(parts_->workbook_part, "calcChain");
    return package.to_bytes({{parts_->sheet_part, parts_->grid.to_deflated_xml()}});
}

}  // namespace vantelo::xlsx
