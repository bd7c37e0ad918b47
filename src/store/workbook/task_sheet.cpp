#include "store/workbook/task_sheet.h"

#include <QFile>
#include <QScopeGuard>

#include "base/path.h"
#include "base/random.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "xlsx/sheet_rows.h"

namespace vantelo {
namespace {

constexpr std::array<int, TASK_COLUMN_COUNT> COLUMN_WIDTHS = {16, 52, 30, 26, 32, 32, 16, 22, 28,
                                                              22, 14, 42, 28, 30, 14, 14, 36, 24};
// The dropdowns reach beyond the rows, for those that the operator adds.
constexpr int MIN_DROPDOWN_ROW = 2000;

// What each sheet column is: one of the task's, or one that the operator added.
using ColumnMeanings = std::map<int, std::variant<TaskColumn, std::string>>;

ColumnMeanings column_meanings(const TaskHeaders& headers) {
    ColumnMeanings meanings;
    for (auto entry = headers.columns().begin(); entry != headers.columns().end(); ++entry) {
        if (const auto column = task_column_for_header(entry.key())) {
            meanings[entry.value()] = *column;
        } else if (entry.key() != LEGACY_GROUPBUY_TITLE_HEADER) {
            meanings[entry.value()] = entry.key().toStdString();
        } else if (!headers.has(TaskColumn::GroupbuyTitle)) {
            meanings[entry.value()] = TaskColumn::GroupbuyTitle;
        }
    }
    return meanings;
}

// False for a row without media in the standard column. The cells are moved from.
bool fill_task_row(TaskRow& row, int sheet_row, std::vector<xlsx::Cell>& cells, const ColumnMeanings& meanings) {
    const auto media = std::ranges::find(cells, standard_column(TaskColumn::Media), &xlsx::Cell::column);
    if (media == cells.end() || !xlsx::holds_value(media->value)) return false;
    row.index = sheet_row - FIRST_DATA_ROW;
    for (xlsx::Cell& cell : cells) {
        const auto meaning = meanings.find(cell.column);
        if (meaning == meanings.end()) continue;
        if (const auto* column = std::get_if<TaskColumn>(&meaning->second)) {
            row.set_cell(*column, std::move(cell.value));
        } else {
            row.other_cells[std::get<std::string>(meaning->second)] = task_cell_json(cell.value);
        }
    }
    return true;
}

// The rows of each run of the sheet apart, since runs are read at once, and joined in their order at the end.
class TaskRowReader final : public xlsx::RowReader {
public:
    void prepare(int first_row, const std::vector<xlsx::Cell>& first_cells, int runs) override {
        meanings_ = column_meanings(first_row == HEADER_ROW ? TaskHeaders(first_cells) : TaskHeaders());
        runs_.resize(static_cast<size_t>(runs));
    }

    void read(int run, int row, std::vector<xlsx::Cell>& cells) override {
        if (row == HEADER_ROW) return;
        TaskRows& rows = runs_[static_cast<size_t>(run)];
        if (!fill_task_row(rows.emplace_back(), row, cells, meanings_)) rows.pop_back();
    }

    TaskRows rows() {
        if (runs_.size() == 1) return std::move(runs_.front());
        size_t count = 0;
        for (const TaskRows& run : runs_) count += run.size();
        TaskRows rows;
        rows.reserve(count);
        for (TaskRows& run : runs_) std::move(run.begin(), run.end(), std::back_inserter(rows));
        return rows;
    }

private:
    ColumnMeanings meanings_;
    std::vector<TaskRows> runs_;
};

void reset_task_sheet_view(xlsx::Sheet& sheet) {
    sheet.freeze_header_row();
}

void save_through_temporary_file(xlsx::Workbook& workbook, const QString& path,
                                 void (*move)(const QString& source, const QString& target)) {
    reset_task_sheet_view(workbook.sheet());
    const QString temporary = join_path(
        parent_path(path), fmt(".{}.{}.{}.xlsx", file_stem(path), platform::current_process_id(), random_hex_id()));
    const auto clean_up = qScopeGuard([&] { QFile::remove(temporary); });
    platform::write_file(temporary, workbook.to_bytes());
    move(temporary, path);
}

}  // namespace

TaskHeaders::TaskHeaders(const xlsx::Sheet& sheet, Match match) : TaskHeaders(sheet.cells(HEADER_ROW), match) {}

TaskHeaders::TaskHeaders(const std::vector<xlsx::Cell>& header_cells, Match match) {
    for (const xlsx::Cell& cell : header_cells) {
        const QString text = xlsx::cell_text(cell.value);
        const QString header = match == Match::Trimmed ? trim(text) : text;
        if (!header.isEmpty()) columns_[header] = cell.column;
    }
}

void TaskHeaders::require_account_and_media() const {
    if (!has(TaskColumn::Account) || !has(TaskColumn::Media)) throw ValueError("任务表格缺少抖音昵称或素材路径字段。");
}

std::vector<int> rows_with_media(const xlsx::Sheet& sheet, int media_column) {
    std::vector<int> rows = sheet.row_numbers();
    std::erase_if(rows,
                  [&](int row) { return row == HEADER_ROW || !xlsx::holds_value(sheet.value(row, media_column)); });
    return rows;
}

TaskRows read_task_rows(const xlsx::Sheet& sheet) {
    const ColumnMeanings meanings = column_meanings(TaskHeaders(sheet));
    const std::vector<int> numbers = sheet.row_numbers();
    TaskRows rows;
    rows.reserve(numbers.size());
    for (const int number : numbers) {
        if (number == HEADER_ROW) continue;
        std::vector<xlsx::Cell> cells = sheet.cells(number);
        if (!fill_task_row(rows.emplace_back(), number, cells, meanings)) rows.pop_back();
    }
    return rows;
}

TaskRows read_task_file(const QString& path) {
    TaskRowReader reader;
    if (xlsx::read_rows_at_once(path, TASK_WORKBOOK_LIMITS, reader)) return reader.rows();
    return read_task_rows(open_task_workbook(path).sheet());
}

void write_task_headers(xlsx::Sheet& sheet) {
    for (int index = 0; index < TASK_COLUMN_COUNT; ++index) sheet.set_text(HEADER_ROW, index + 1, TASK_HEADERS[index]);
}

void append_missing_task_headers(xlsx::Sheet& sheet) {
    const TaskHeaders present(sheet, TaskHeaders::Match::Trimmed);
    const std::vector<xlsx::Cell> cells = sheet.cells(HEADER_ROW);
    int column = cells.empty() ? 0 : cells.back().column;
    for (const QString& header : TASK_HEADERS) {
        if (!present.columns().contains(header)) sheet.set_text(HEADER_ROW, ++column, header);
    }
}

void apply_dropdowns(xlsx::Sheet& sheet) {
    const int last_row = std::max(sheet.last_row(), MIN_DROPDOWN_ROW);
    const auto dropdown = [last_row](TaskColumn column, const QString& choices) {
        const xlsx::Range range{{FIRST_DATA_ROW, standard_column(column)}, {last_row, standard_column(column)}};
        return xlsx::ListValidation{range, choices.split(','), "无效选项", "请从下拉选项中选择。"};
    };
    sheet.set_validations({
        dropdown(TaskColumn::MountType, "位置,购物车,团购,小程序,预约工具,在线咨询,群聊,官网,网服工具"),
        dropdown(TaskColumn::PositionMode, "无,打卡模式,带货模式"),
        dropdown(TaskColumn::PositionScope, "无,本地,国内"),
    });
}

void apply_auto_filter(xlsx::Sheet& sheet) {
    sheet.set_auto_filter({{HEADER_ROW, 1}, {std::max(sheet.last_row(), FIRST_DATA_ROW), TASK_COLUMN_COUNT}});
}

void style_new_task_sheet(xlsx::Sheet& sheet) {
    sheet.make_row_bold(HEADER_ROW);
    for (int index = 0; index < TASK_COLUMN_COUNT; ++index) sheet.set_column_width(index + 1, COLUMN_WIDTHS[index]);
}

xlsx::Workbook blank_task_workbook() {
    xlsx::Workbook workbook = xlsx::Workbook::create();
    write_task_headers(workbook.sheet());
    apply_dropdowns(workbook.sheet());
    apply_auto_filter(workbook.sheet());
    style_new_task_sheet(workbook.sheet());
    return workbook;
}

void save_new_task_workbook(xlsx::Workbook& workbook, const QString& path) {
    save_through_temporary_file(workbook, path, platform::rename_without_replacing);
    restart_task_creation_time(path);
}

xlsx::Workbook open_task_workbook(const QString& path) {
    return xlsx::Workbook::open(path, TASK_WORKBOOK_LIMITS);
}

void replace_task_workbook(xlsx::Workbook& workbook, const WorkbookEditLock& lock) {
    save_through_temporary_file(workbook, lock.workbook_path(), platform::replace_file);
}

}  // namespace vantelo
