#include "base/text.h"
#include "store/workbook/task_service.h"
#include "support/bench.h"
#include "support/store/task_workbook.h"
#include "support/temp_dir.h"

namespace vantelo::bench {
namespace {

constexpr int ROWS = 20000;
constexpr int RUNS = 3;

// Timed inside Python, so that its start is not counted. It writes the rows that it read from our workbook.
constexpr auto OPENPYXL_TIMES = R"(
import time
def timed(work):
    start = time.perf_counter()
    work()
    return (time.perf_counter() - start) * 1000
def read(file):
    return list(openpyxl.load_workbook(file, read_only=True, data_only=True).active.values)
rows, own = read(path), path + '.openpyxl.xlsx'
def generate():
    book = openpyxl.Workbook()
    for row in rows:
        book.active.append(row)
    book.save(own)
def clear():
    book = openpyxl.load_workbook(own)
    for row in book.active['A2:R11']:
        for cell in row:
            cell.value = None
    book.save(own)
result = {'generate': timed(generate), 'read': timed(lambda: read(own)), 'clear': timed(clear)})";

NewTask full_task(const test::TempDir& folder) {
    NewTask task{.content = {.accounts = {"甲", "乙", "丙"}}, .scanned_files = QStringList()};
    for (int index = 2; index < TASK_COLUMN_COUNT; ++index) {
        task.content.defaults[static_cast<TaskColumn>(index)] = fmt("第{}列的内容", index);
    }
    task.content.defaults[TaskColumn::HorizontalCover] = folder.write("横.jpg", "");
    task.content.defaults[TaskColumn::VerticalCover] = folder.write("竖.jpg", "");
    for (int row = 0; row < ROWS; ++row) *task.scanned_files << folder.path(fmt("视频{}.mp4", row));
    return task;
}

}  // namespace

void run_benchmarks() {
    const test::TempDir folder;
    const TaskService service(folder.path(), folder.path());
    NewTask task = full_task(folder);

    QString path;
    const double generate = median_milliseconds(RUNS, [&] {
        task.task_name += "务";
        path = service.generate(task);
    });
    const double read = median_milliseconds(RUNS, [&] {
        if (TaskService::read_task(path).size() != ROWS) throw RuntimeError("rows are missing");
    });
    const Json theirs = test::run_openpyxl(path, OPENPYXL_TIMES);
    int next = 0;
    const double clear = median_milliseconds(RUNS, [&] {
        std::vector<TaskRowCleanup> requests;
        for (; requests.size() < 10; ++next) {
            requests.push_back({.row_index = next, .account_name = "甲", .media_path = task.scanned_files->at(next)});
        }
        if (!clear_task_rows_contents(path, requests).missing_requests.empty()) throw RuntimeError("rows were missed");
    });

    const auto compare = [&](const char* name, double own, double target) {
        report(fmt("workbook: {}", name), own, "ms");
        report_at_least(fmt("workbook: {}, speed against openpyxl", name), theirs[name].get<double>() / own, target,
                        "x");
    };
    compare("generate", generate, 3);
    compare("read", read, 3);
    compare("clear", clear, 4);
}

}  // namespace vantelo::bench
