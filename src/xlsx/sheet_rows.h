// Reads the values of a workbook's active sheet in one pass, for a reader that changes nothing. A large sheet is cut
// at row boundaries, and its runs of rows are parsed and read by several threads at once.
#pragma once

#include <vector>

#include "xlsx/sheet.h"
#include "xlsx/workbook.h"

namespace vantelo::xlsx {

class RowReader {
public:
    virtual ~RowReader() = default;

    // Before any row is read: the sheet's first row, with its cells that hold a value, and how many runs the rows
    // can come in at most. That row is also the only row of run 0.
    virtual void prepare(int first_row, const std::vector<Cell>& first_cells, int runs) = 0;
    // Every row that has cells, even if only styled ones, with those that hold a value from left to right, which may
    // be moved from. The rows of one run come in the sheet's order on one thread; several runs are read at once, and
    // their numbers follow the sheet.
    virtual void read(int run, int row, std::vector<Cell>& cells) = 0;
};

// False when the sheet is damaged, beyond the limits, or not plainly in a form that can be cut at row boundaries
// (comments, character data, processing instructions, rows out of order, other elements among the rows, a first row
// without cells): the caller then drops what `reader` was given and reads the file as a Workbook, which reads every
// form and tells what is wrong. Throws IoError.
bool read_rows_at_once(const QString& path, const Limits& limits, RowReader& reader);

}  // namespace vantelo::xlsx
