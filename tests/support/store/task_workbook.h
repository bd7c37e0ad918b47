// Task workbooks for tests, and a reader of xlsx files that we did not write.
#pragma once

#include "base/json.h"
#include "store/task_row.h"

namespace vantelo::test {

// Each row goes to the sheet row of its index, its cells as texts. Creates the folder, replaces an existing file and
// returns `path`.
QString write_task_workbook(const QString& path, const TaskRows& rows);

// Runs Python statements with `path` and `openpyxl` defined, and returns what they leave in `result`. Times come back
// as texts. Throws RuntimeError with Python's complaint.
Json run_openpyxl(const QString& path, const QString& statements);
// The value of a Python expression over the loaded `book` and its active `sheet`, such as "sheet.freeze_panes".
Json ask_openpyxl(const QString& path, const QString& expression);
// The rows of the active sheet, each an array of values with null for an empty cell.
Json openpyxl_rows(const QString& path);

}  // namespace vantelo::test
