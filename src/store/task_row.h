// One post of a task workbook: its 18 cells and the id that it keeps for the life of the workbook.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "base/json.h"

namespace vantelo {

// In the order of columns A to R.
enum class TaskColumn {
    Account,
    Media,
    Caption,
    Topic,
    HorizontalCover,
    VerticalCover,
    Music,
    StarTask,
    MountType,
    PositionMode,
    PositionScope,
    MountValue,
    ProductName,
    GroupbuyTitle,
    SmartRecommend,
    StorePromotion,
    Suppliers,
    PublishTime,
};
inline constexpr int TASK_COLUMN_COUNT = 18;

// Indexed by TaskColumn.
extern const QStringList TASK_HEADERS;
// What older workbooks call the column GroupbuyTitle.
inline const QString LEGACY_GROUPBUY_TITLE_HEADER = "团购名称（团购时必填）";

const QString& task_header(TaskColumn column);
// Knows the current headers only.
std::optional<TaskColumn> task_column_for_header(const QString& header);

// A spreadsheet program turns what looks like a number or a time into one.
using TaskCell = std::variant<std::monostate, QString, qint64, double, bool, QDateTime>;
// Untrimmed. A whole number has no decimals, and a time reads "YYYY-MM-DD HH:MM:SS".
QString task_cell_text(const TaskCell& cell);
// A time becomes its text.
Json task_cell_json(const TaskCell& cell);

struct TaskRow {
    // The stable id: the sheet row minus 2.
    int index = 0;
    std::array<TaskCell, TASK_COLUMN_COUNT> cells;
    // The columns that the operator added, by header.
    Json other_cells = Json::object();

    // What the location library knows of the row's location. The account run attaches it; it is never stored.
    QString poi_city;
    QString poi_city_code;
    QString poi_address;

    int excel_row() const { return index + 2; }

    const TaskCell& cell(TaskColumn column) const { return cells[static_cast<size_t>(column)]; }
    // Trimmed; empty for an empty cell.
    QString text(TaskColumn column) const;
    QString account() const { return text(TaskColumn::Account); }
    QString media() const { return text(TaskColumn::Media); }

    void set_cell(TaskColumn column, TaskCell value) { cells[static_cast<size_t>(column)] = std::move(value); }
    void set(TaskColumn column, const QString& value) { set_cell(column, value); }

    // From header to value, with both names of the group-buy title. A time becomes its text.
    Json to_json() const;
    // `fallback_index` serves a row without a readable id.
    static TaskRow from_json(const Json& json, int fallback_index = 0);

    bool operator==(const TaskRow&) const = default;
};

using TaskRows = std::vector<TaskRow>;

// The progress total: the highest id plus one, so rows that were emptied above it still count.
int task_rows_total(const TaskRows& rows);

}  // namespace vantelo
