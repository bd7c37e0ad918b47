// Finds, adds and empties the row and cell elements of a worksheet, and keeps them in the order the format demands.
#pragma once

#include <map>

#include "xlsx/cell.h"
#include "xlsx/detail/xml.h"

namespace vantelo::xlsx::detail {

class CellGrid {
public:
    // Checks every address, and writes those that the file leaves implied. Throws FormatError.
    explicit CellGrid(Node worksheet);

    Node worksheet() const { return data_.parent(); }
    const std::map<int, Node>& rows() const { return rows_; }
    static Address address_of(Node cell) { return Address::parse(cell.attribute("r").value()); }

    // Empty when there is none. The children of a row are its cells.
    Node find_row(int row) const;
    Node find_cell(Address address) const;
    Node ensure_cell(Address address);

    // Removes value and formula; the style stays.
    void empty_cell(Node cell);
    void delete_rows_after(int row);

    // Brings the sheet's note of its used range up to date.
    void update_dimension();

private:
    Node ensure_row(int row);
    void unshare_formula(Node formula);

    Node data_;
    std::map<int, Node> rows_;
};

}  // namespace vantelo::xlsx::detail
