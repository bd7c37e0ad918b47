// A workbook from outside: opened, read cell by cell and as task rows, saved, and opened again.
#include <cstdlib>

#include "store/workbook/task_service.h"
#include "support/input_file.h"
#include "xlsx/workbook.h"

using namespace vantelo;

namespace {

void read_every_cell(const xlsx::Sheet& sheet) {
    for (const int row : sheet.row_numbers())
        for (const xlsx::Cell& cell : sheet.cells(row)) (void)xlsx::cell_text(cell.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::write_input("task.xlsx", data, size);
    std::optional<xlsx::Workbook> workbook;
    try {
        workbook.emplace(xlsx::Workbook::open(path));
        read_every_cell(workbook->sheet());
    } catch (const std::exception&) {
        return 0;
    }
    try {
        (void)TaskService::read_task(path);
    } catch (const std::exception&) {
    }
    // A damaged entry that nothing read may still make the archive refuse to be packed again, with FormatError.
    // What is packed opens again.
    QByteArray saved;
    try {
        saved = workbook->to_bytes();
    } catch (const xlsx::FormatError&) {
        return 0;
    }
    const QString again = fuzz::write_input("saved.xlsx", reinterpret_cast<const uint8_t*>(saved.constData()),
                                            static_cast<size_t>(saved.size()));
    try {
        read_every_cell(xlsx::Workbook::open(again).sheet());
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
