#include "xlsx/workbook.h"

#include "platform/files.h"
#include "xlsx/detail/blank_file.h"
#include "xlsx/detail/book_parts.h"
#include "xlsx/detail/cell_grid.h"

namespace vantelo::xlsx {

using namespace detail;

struct Workbook::Parts : BookParts {
    Parts(QByteArray file, const Limits& limits) : BookParts(std::move(file), limits) {}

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
