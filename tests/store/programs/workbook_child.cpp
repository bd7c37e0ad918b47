// The other process of the workbook tests: workbook_child MODE PATH [ROW_ID...]
#include "platform/files.h"
#include "platform/system.h"
#include "store/workbook/row_clearing.h"
#include "store/workbook/task_sheet.h"

using namespace vantelo;

int main() {
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    const QString& mode = arguments[1];
    const QString& path = arguments[2];
    if (mode == "clear") {
        for (const QString& id : arguments.mid(3)) clear_task_row_contents(path, id.toInt());
    } else if (mode == "keep-saving") {
        const WorkbookEditLock lock(path);
        xlsx::Workbook workbook = xlsx::Workbook::open(path);
        for (const Deadline deadline(120s); !deadline.expired();) replace_task_workbook(workbook, lock);
    } else if (mode == "template") {
        xlsx::Workbook workbook = blank_task_workbook();
        save_new_task_workbook(workbook, path);
    }
}
