#include "xlsx/sheet.h"

#include <algorithm>
#include <array>

#include "xlsx/detail/cell_grid.h"
#include "xlsx/detail/value_reader.h"

namespace vantelo::xlsx {

using namespace detail;

namespace {

// Excel refuses a worksheet whose sections are out of this order. All other sections follow these.
constexpr std::array<std::string_view, 18> SECTION_ORDER = {"sheetPr",
                                                            "dimension",
                                                            "sheetViews",
                                                            "sheetFormatPr",
                                                            "cols",
                                                            "sheetData",
                                                            "sheetCalcPr",
                                                            "sheetProtection",
                                                            "protectedRanges",
                                                            "scenarios",
                                                            "autoFilter",
                                                            "sortState",
                                                            "dataConsolidate",
                                                            "customSheetViews",
                                                            "mergeCells",
                                                            "phoneticPr",
                                                            "conditionalFormatting",
                                                            "dataValidations"};

Node ensure_section(Node worksheet, std::string_view name) {
    if (const Node existing = child(worksheet, name)) return existing;
    const auto place = std::ranges::find(SECTION_ORDER, name);
    Node before;
    for (const Node section : worksheet) {
        const auto is_section = [&](std::string_view earlier) { return is_named(section, earlier); };
        if (std::any_of(SECTION_ORDER.begin(), place, is_section)) before = section;
    }
    return before ? worksheet.insert_child_after(name_under(worksheet, name).c_str(), before)
                  : prepend(worksheet, name);
}

// One element may describe a run of columns; the wanted one is split off.
Node isolate_column(Node columns, int column) {
    for (const Node run : children(columns, "col")) {
        const int first = run.attribute("min").as_int();
        const int last = run.attribute("max").as_int();
        if (last < column) continue;
        if (first > column) return columns.insert_child_before(run.name(), run);
        if (first < column) set_attribute(columns.insert_copy_before(run, run), "max", column - 1);
        if (last > column) set_attribute(columns.insert_copy_after(run, run), "min", column + 1);
        return run;
    }
    return append(columns, "col");
}

// Excel keeps validations that refer to other sheets in an extension.
void remove_validations(Node worksheet) {
    remove_children(worksheet, "dataValidations");
    Node extensions = child(worksheet, "extLst");
    for (const Node extension : children(extensions, "ext")) {
        if (child(extension, "dataValidations")) extensions.remove_child(extension);
    }
    if (!extensions.first_child()) worksheet.remove_child(extensions);
}

void append_validation(Node list, const ListValidation& validation) {
    const Node entry = append(list, "dataValidation");
    set_attribute(entry, "type", "list");
    set_attribute(entry, "errorStyle", "stop");
    set_attribute(entry, "allowBlank", 1);
    set_attribute(entry, "showErrorMessage", 1);
    set_attribute(entry, "errorTitle", escape_text(validation.error_title).constData());
    set_attribute(entry, "error", escape_text(validation.error_message).constData());
    set_attribute(entry, "sqref", validation.range.text().c_str());
    const QString literal = '"' + validation.choices.join(',').replace('"', "\"\"") + '"';
    append(entry, "formula1").text() = escape_text(literal).constData();
}

}  // namespace

std::vector<int> Sheet::row_numbers() const {
    return grid_.row_numbers();
}

int Sheet::last_row() const {
    return grid_.last_row();
}

std::vector<Cell> Sheet::cells(int row) const {
    std::vector<std::pair<int, CellValue>> values = grid_.values(row, values_);
    std::vector<Cell> filled;
    filled.reserve(values.size());
    for (auto& [column, value] : values) filled.push_back({column, std::move(value)});
    return filled;
}

CellValue Sheet::value(int row, int column) const {
    return grid_.value({row, column}, values_);
}

void Sheet::set_text(int row, int column, const QString& text) {
    grid_.set_text({row, column}, text);
}

void Sheet::set_texts(int row, std::span<const QString* const> texts) {
    grid_.set_texts(row, texts);
}

void Sheet::clear_row(int row, int last_column) {
    grid_.clear_row(row, last_column);
}

void Sheet::delete_rows_after(int row) {
    grid_.delete_rows_after(row);
}

RowStyle Sheet::row_style(int row, int last_column) const {
    RowStyle found{.last_column = last_column};
    for (const auto& [column, style] : grid_.styles(row)) {
        if (style != 0 && column <= last_column) found.styles.emplace_back(column, style);
    }
    return found;
}

void Sheet::set_row_style(int row, const RowStyle& style) {
    grid_.unstyle_row(row, style.last_column);
    for (const auto& [column, index] : style.styles) grid_.set_style({row, column}, index);
}

void Sheet::make_row_bold(int row) {
    grid_.restyle_row(row, [this](unsigned style) { return static_cast<unsigned>(styles_.bold_variant(style)); });
}

void Sheet::set_column_width(int column, double width) {
    const Node entry = isolate_column(ensure_section(grid_.worksheet(), "cols"), column);
    set_attribute(entry, "min", column);
    set_attribute(entry, "max", column);
    set_attribute(entry, "width", width);
    set_attribute(entry, "customWidth", 1);
}

void Sheet::set_validations(const std::vector<ListValidation>& validations) {
    remove_validations(grid_.worksheet());
    if (validations.empty()) return;
    const Node list = ensure_section(grid_.worksheet(), "dataValidations");
    set_attribute(list, "count", validations.size());
    for (const ListValidation& validation : validations) append_validation(list, validation);
}

void Sheet::set_auto_filter(const Range& range) {
    set_attribute(ensure_section(grid_.worksheet(), "autoFilter"), "ref", range.text().c_str());
}

void Sheet::freeze_header_row() {
    const Node views = ensure_section(grid_.worksheet(), "sheetViews");
    if (!child(views, "sheetView")) set_attribute(append(views, "sheetView"), "workbookViewId", 0);
    const Node view = child(views, "sheetView");
    set_attribute(view, "topLeftCell", "A1");
    remove_children(view, "pane");
    remove_children(view, "selection");

    const Node selection = prepend(view, "selection");
    set_attribute(selection, "pane", "bottomLeft");
    set_attribute(selection, "activeCell", "A2");
    set_attribute(selection, "sqref", "A2");

    const Node pane = prepend(view, "pane");
    set_attribute(pane, "ySplit", 1);
    set_attribute(pane, "topLeftCell", "A2");
    set_attribute(pane, "activePane", "bottomLeft");
    set_attribute(pane, "state", "frozen");
}

}  // namespace vantelo::xlsx
