#include "support/store/task_workbook.h"

#include "base/path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "store/workbook/task_sheet.h"
#include "support/linux_programs.h"

namespace vantelo::test {

QString write_task_workbook(const QString& path, const TaskRows& rows) {
    xlsx::Workbook workbook = blank_task_workbook();
    for (const TaskRow& row : rows) {
        for (int index = 0; index < TASK_COLUMN_COUNT; ++index) {
            workbook.sheet().set_text(row.excel_row(), index + 1, task_cell_text(row.cells[index]));
        }
    }
    platform::make_directories(parent_path(path));
    platform::write_file_atomically(path, workbook.to_bytes());
    return path;
}

Json run_openpyxl(const QString& path, const QString& statements) {
    const QString script = "import json, sys, openpyxl\npath = sys.argv[1]\nresult = None\n" + statements +
                           "\nprint(json.dumps(result, default=str))";
    // Debian's python3 is a Linux program: the Windows tests start it through the starter, with the file's Linux path.
    const platform::ProcessResult run = platform::run_process(
        linux_program({.program = "/usr/bin/python3",
                       .arguments = {"-X", "utf8", "-W", "error::UserWarning", "-c", script, linux_path(path)}}),
        300s);
    if (run.exit_code != 0) throw RuntimeError(QString::fromUtf8(run.err));
    return parse_json(run.out);
}

Json ask_openpyxl(const QString& path, const QString& expression) {
    return run_openpyxl(path, "book = openpyxl.load_workbook(path)\nsheet = book.active\nresult = " + expression);
}

Json openpyxl_rows(const QString& path) {
    return ask_openpyxl(path, "list(sheet.values)");
}

}  // namespace vantelo::test
