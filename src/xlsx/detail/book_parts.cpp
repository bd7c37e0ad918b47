#include "xlsx/detail/book_parts.h"

#include "base/text.h"
#include "xlsx/detail/markup_counts.h"

namespace vantelo::xlsx::detail {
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

// Only parts that are read are looked at: the active sheet, its shared strings and their neighbours.
Package::Inspector inspector(const Limits& limits) {
    return [limits](const QString&, const QByteArray& text) {
        const ElementCounts counts = count_elements(std::string_view(text.constData(), text.size()), "row", "si");
        if (counts.rows > limits.rows) {
            throw FormatError(fmt("表格超过 {} 行，超出可以读取的上限，已拒绝打开", limits.rows));
        }
        if (counts.items > limits.shared_strings) {
            throw FormatError(fmt("表格中的不同文字超过 {} 条，超出可以读取的上限，已拒绝打开", limits.shared_strings));
        }
    };
}

}  // namespace

BookParts::BookParts(QByteArray file, const Limits& limits)
    : package(std::move(file), inspector(limits)),
      workbook_part(find_workbook(package)),
      sheet_part(find_active_sheet(package, workbook_part)),
      styles_part(package.related_part(workbook_part, "styles")),
      styles(optional_root(styles_part)),
      values(optional_root(package.related_part(workbook_part, "sharedStrings")), styles,
             child(package.root(workbook_part), "workbookPr").attribute("date1904").as_bool()) {}

}  // namespace vantelo::xlsx::detail
