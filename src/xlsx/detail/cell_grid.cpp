#include "xlsx/detail/cell_grid.h"

#include "xlsx/detail/formula.h"

namespace vantelo::xlsx::detail {
namespace {

int column_of(Node cell) {
    return cell ? CellGrid::address_of(cell).column : 0;
}

// From the right, because rows are mostly written from left to right.
Node last_cell_up_to(Node row, int column) {
    Node cell = row.last_child();
    while (column_of(cell) > column) cell = cell.previous_sibling();
    return cell;
}

void address_cells(Node row, int number) {
    int previous = 0;
    for (Node cell = row.first_child(), next; cell; cell = next) {
        next = cell.next_sibling();
        if (!is_named(cell, "c")) {
            row.remove_child(cell);
            continue;
        }
        if (!cell.attribute("r")) set_attribute(cell, "r", Address{number, previous + 1}.text().c_str());
        const Address address = CellGrid::address_of(cell);
        if (address.row != number || address.column <= previous) throw FormatError("单元格的顺序错乱");
        previous = address.column;
    }
}

}  // namespace

CellGrid::CellGrid(Node worksheet) : data_(child(worksheet, "sheetData")) {
    if (!data_) throw FormatError("当前工作表不是数据表");
    int number = 0;
    for (const Node row : children(data_, "row")) {
        if (!row.attribute("r")) set_attribute(row, "r", number + 1);
        number = row.attribute("r").as_int();
        if (number < 1 || number > MAX_ROW || !rows_.emplace(number, row).second) throw FormatError("行号无效");
        address_cells(row, number);
    }
}

Node CellGrid::find_row(int row) const {
    const auto found = rows_.find(row);
    return found == rows_.end() ? Node() : found->second;
}

Node CellGrid::find_cell(Address address) const {
    const Node cell = last_cell_up_to(find_row(address.row), address.column);
    return column_of(cell) == address.column ? cell : Node();
}

Node CellGrid::ensure_row(int row) {
    const auto next = rows_.lower_bound(row);
    if (next != rows_.end() && next->first == row) return next->second;
    const Node added =
        next == rows_.end() ? append(data_, "row") : data_.insert_child_before(next->second.name(), next->second);
    set_attribute(added, "r", row);
    rows_.emplace_hint(next, row, added);
    return added;
}

Node CellGrid::ensure_cell(Address address) {
    if (address.row < 1 || address.row > MAX_ROW || address.column < 1 || address.column > MAX_COLUMN) {
        throw ValueError("内容超出了表格允许的行数或列数。");
    }
    Node row = ensure_row(address.row);
    const Node before = last_cell_up_to(row, address.column);
    if (column_of(before) == address.column) return before;
    row.remove_attribute("spans");
    const Node added = before ? row.insert_child_after(before.name(), before) : prepend(row, "c");
    set_attribute(added, "r", address.text().c_str());
    return added;
}

void CellGrid::empty_cell(Node cell) {
    if (const Node formula = child(cell, "f"); formula.attribute("si") && formula.attribute("ref")) {
        unshare_formula(formula);
    }
    cell.remove_children();
    for (const char* name : {"t", "cm", "vm"}) cell.remove_attribute(name);
}

// A filled-down formula is stored in its first cell only. Before that one goes, each of the others needs its own.
void CellGrid::unshare_formula(Node formula) {
    const Address origin = address_of(formula.parent());
    const QString text = formula.child_value();
    const int group = formula.attribute("si").as_int();
    const std::string_view range = formula.attribute("ref").value();
    const int last_row = Address::parse(range.substr(range.find(':') + 1)).row;
    for (auto row = rows_.find(origin.row); row != rows_.end() && row->first <= last_row; ++row) {
        for (const Node cell : row->second) {
            Node copy = child(cell, "f");
            if (copy == formula || copy.attribute("si").as_int(-1) != group) continue;
            const Address address = address_of(cell);
            copy.remove_attribute("t");
            copy.remove_attribute("si");
            copy.text() = qUtf8Printable(shift_formula(text, address.row - origin.row, address.column - origin.column));
        }
    }
}

void CellGrid::delete_rows_after(int row) {
    for (auto next = rows_.upper_bound(row); next != rows_.end(); next = rows_.erase(next)) {
        data_.remove_child(next->second);
    }
}

void CellGrid::update_dimension() {
    Range used;
    for (const auto& [number, row] : rows_) {
        if (row.last_child()) used.last = {number, std::max(used.last.column, column_of(row.last_child()))};
    }
    set_attribute(child(worksheet(), "dimension"), "ref", used.text().c_str());
}

}  // namespace vantelo::xlsx::detail
