#include "xlsx/workbook.h"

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

}  // namespace

struct Workbook::Parts {
    explicit Parts(QByteArray file) : package(std::move(file)) {}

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

Workbook::Workbook(QByteArray file) : parts_(std::make_unique<Parts>(std::move(file))) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::open(const QString& path) {
    return Workbook(platform::read_file(path));
}

Workbook Workbook::create(const QString& sheet_title) {
    return Workbook(blank_file(sheet_title));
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
    ZipChanges written;
    written[parts_->sheet_part] = parts_->grid.to_xml();
    return package.to_bytes(std::move(written));
}

}  // namespace vantelo::xlsx
