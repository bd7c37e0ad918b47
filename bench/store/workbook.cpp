#include <zlib.h>

#include <QFileInfo>
#include <pugixml.hpp>

#include "base/path.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "store/workbook/task_service.h"
#include "support/bench.h"
#include "support/store/task_workbook.h"
#include "support/temp_dir.h"
#include "xlsx/detail/zip_archive.h"

namespace vantelo::bench {
namespace {

constexpr int ROWS = 20000;
constexpr int RUNS = 3;
const QString SHEET_PART = "xl/worksheets/sheet1.xml";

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

NewTask full_task(const QString& folder) {
    NewTask task{.content = {.accounts = {"甲", "乙", "丙"}}, .scanned_files = QStringList()};
    for (int index = 2; index < TASK_COLUMN_COUNT; ++index) {
        task.content.defaults[static_cast<TaskColumn>(index)] = fmt("第{}列的内容", index);
    }
    for (const auto& [column, name] :
         {std::pair{TaskColumn::HorizontalCover, "横.jpg"}, {TaskColumn::VerticalCover, "竖.jpg"}}) {
        const QString cover = join_path(folder, name);
        if (!QFileInfo::exists(cover)) platform::write_file(cover, {});
        task.content.defaults[column] = cover;
    }
    for (int row = 0; row < ROWS; ++row) *task.scanned_files << join_path(folder, fmt("视频{}.mp4", row));
    return task;
}

// A process of its own, as the peer is: its time, and its peak resident memory in MiB.
struct ProcessFigures {
    double milliseconds = 0;
    double peak_mib = 0;
};

ProcessFigures figures_of(const QByteArray& output) {
    const QList<QByteArray> words = output.simplified().split(' ');
    if (words.size() != 2) throw RuntimeError(fmt("unexpected output: {}", QString::fromUtf8(output)));
    return {words[0].toDouble(), words[1].toDouble()};
}

ProcessFigures run_figures(const QString& program, const QStringList& arguments) {
    const platform::ProcessResult result = platform::run_process({.program = program, .arguments = arguments}, 300s);
    if (result.exit_code != 0) throw RuntimeError(fmt("{} failed: {}", program, QString::fromUtf8(result.err)));
    return figures_of(result.out);
}

// Started again by itself: generates one workbook in FOLDER and prints its figures.
void generate_in_this_process(const QString& folder) {
    const TaskService service(folder, folder);
    NewTask task = full_task(folder);
    task.task_name = random_hex_id();
    const double time = milliseconds([&] { service.generate(task); });
    std::printf("%.3f %.3f\n", time, peak_memory_mb());
}

// What the peer writes: the same rows, each cell as the text that our workbook holds.
QString rows_file(const test::TempDir& folder, const QString& workbook) {
    QByteArray lines;
    for (const QString& header : TASK_HEADERS) lines += header.toUtf8() + (header == TASK_HEADERS.last() ? "\n" : "\t");
    for (const TaskRow& row : TaskService::read_task(workbook)) {
        QStringList cells;
        for (int index = 0; index < TASK_COLUMN_COUNT; ++index) cells << row.text(static_cast<TaskColumn>(index));
        lines += cells.join('\t').toUtf8() + "\n";
    }
    return folder.write("rows.tsv", lines);
}

QByteArray deflated(const QByteArray& xml) {
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    QByteArray out(static_cast<int>(deflateBound(&stream, xml.size())), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.constData()));
    stream.avail_in = static_cast<uInt>(xml.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.truncate(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw RuntimeError("deflate failed");
    return out;
}

QByteArray inflated(const QByteArray& data, int size) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    QByteArray out(size, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (status != Z_STREAM_END) throw RuntimeError("inflate failed");
    return out;
}

// The least that any writer or reader of the same sheet has to do: write its XML once and deflate it at the level
// that we use, or inflate it and parse it once.
std::pair<double, double> limits(const QString& workbook) {
    const QByteArray xml =
        xlsx::detail::ZipArchive(platform::read_file(workbook)).read(SHEET_PART, std::numeric_limits<int>::max() - 1);
    QByteArray packed;
    const double write = median_milliseconds(RUNS, [&] {
        QByteArray written(xml.size(), Qt::Uninitialized);
        std::memcpy(written.data(), xml.constData(), xml.size());
        packed = deflated(written);
    });
    const double read = median_milliseconds(RUNS, [&] {
        QByteArray text = inflated(packed, xml.size());
        pugi::xml_document document;
        if (!document.load_buffer_inplace(text.data(), text.size())) throw RuntimeError("the sheet does not parse");
    });
    return {write, read};
}

// Both as processes of their own, taking turns so that both meet the same load.
void measure_against_peer(const test::TempDir& folder, const QString& workbook, double write_limit) {
    const QString peer = join_path(parent_path(platform::current_executable()), "xlsxwriter_rows");
    if (!QFileInfo::exists(peer))
        throw RuntimeError("xlsxwriter_rows is missing: scripts/setup installs libxlsxwriter-dev");
    const QString rows = rows_file(folder, workbook);
    std::vector<double> own_times, own_peaks, their_times, their_peaks;
    for (int run = 0; run < RUNS; ++run) {
        const ProcessFigures own = run_figures(platform::current_executable(), {"generate", folder.path()});
        const ProcessFigures theirs = run_figures(peer, {rows, folder.path(fmt("peer{}.xlsx", run))});
        own_times.push_back(own.milliseconds);
        own_peaks.push_back(own.peak_mib);
        their_times.push_back(theirs.milliseconds);
        their_peaks.push_back(theirs.peak_mib);
    }
    report("workbook: generate in a process of its own", median(own_times), "ms");
    report("workbook: libxlsxwriter, the same rows", median(their_times), "ms");
    report_at_most("workbook: generate against libxlsxwriter", median(own_times) / median(their_times), 1.0, "x");
    report_at_most("workbook: generate against writing once", median(own_times) / write_limit, 2.0, "x");
    report_at_most("workbook: generate, peak memory", median(own_peaks), 100, "MiB");
    report("workbook: libxlsxwriter, peak memory", median(their_peaks), "MiB");
}

void measure_in_process(const test::TempDir& folder) {
    const TaskService service(folder.path(), folder.path());
    NewTask task = full_task(folder.path());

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

    const auto [write_limit, read_limit] = limits(path);
    report("workbook: the sheet's XML written once and deflated", write_limit, "ms");
    report("workbook: the sheet's XML inflated and parsed once", read_limit, "ms");
    report_at_most("workbook: read against inflating and parsing once", read / read_limit, 1.5, "x");
    measure_against_peer(folder, path, write_limit);
}

}  // namespace

void run_benchmarks() {
    const QStringList arguments = platform::current_arguments();
    if (arguments.size() == 3 && arguments[1] == "generate") return generate_in_this_process(arguments[2]);
    const test::TempDir folder;
    measure_in_process(folder);
}

}  // namespace vantelo::bench
