// The layout of a task sheet, and the saving that all writers and editors share.
#pragma once

#include <QHash>

#include "store/task_row.h"
#include "store/workbook/edit_lock.h"
#include "xlsx/workbook.h"

namespace vantelo {

inline constexpr int HEADER_ROW = 1;
inline constexpr int FIRST_DATA_ROW = 2;

// Where the writers put a column. Readers and editors go by TaskHeaders, since operators move columns.
constexpr int standard_column(TaskColumn column) {
    return static_cast<int>(column) + 1;
}

// The sheet columns by their header texts; of two with the same header, the right-most.
class TaskHeaders {
public:
    enum class Match { Exact, Trimmed };
    TaskHeaders() = default;
    explicit TaskHeaders(const xlsx::Sheet& sheet, Match match = Match::Exact);
    // The cells of the header row.
    explicit TaskHeaders(const std::vector<xlsx::Cell>& header_cells, Match match = Match::Exact);

    bool has(TaskColumn column) const { return columns_.contains(task_header(column)); }
    // 0 when the sheet lacks it.
    int operator[](TaskColumn column) const { return columns_.value(task_header(column)); }
    const QHash<QString, int>& columns() const { return columns_; }

    // Throws ValueError.
    void require_account_and_media() const;

private:
    QHash<QString, int> columns_;
};

// What a task workbook may hold: many times the rows of the largest task, and a bound on the memory that a crafted
// file can claim before it is refused.
inline constexpr xlsx::Limits TASK_WORKBOOK_LIMITS{.rows = 50'000, .shared_strings = 250'000};
// Every reader and editor of a task workbook opens it so.
xlsx::Workbook open_task_workbook(const QString& path);

// The sheet rows that still have a post.
std::vector<int> rows_with_media(const xlsx::Sheet& sheet, int media_column);
TaskRows read_task_rows(const xlsx::Sheet& sheet);
// The same of a workbook on the disk, read at once for its values. Throws ValueError and IoError.
TaskRows read_task_file(const QString& path);

void write_task_headers(xlsx::Sheet& sheet);
void append_missing_task_headers(xlsx::Sheet& sheet);
void apply_dropdowns(xlsx::Sheet& sheet);
void apply_auto_filter(xlsx::Sheet& sheet);
// Bold headers and the column widths.
void style_new_task_sheet(xlsx::Sheet& sheet);
// An empty task sheet with all of the above; the installation's template is one.
xlsx::Workbook blank_task_workbook();

// Both reset the sheet view, and a reader never sees half a file. The first throws FileExistsError.
void save_new_task_workbook(xlsx::Workbook& workbook, const QString& path);
void replace_task_workbook(xlsx::Workbook& workbook, const WorkbookEditLock& lock);

}  // namespace vantelo
