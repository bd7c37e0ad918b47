#include "store/task_row.h"

#include "base/clock.h"
#include "base/text.h"
#include "xlsx/cell.h"

namespace vantelo {
namespace {

constexpr const char* TASK_ROW_INDEX_KEY = "__task_row_index";
constexpr const char* TASK_EXCEL_ROW_KEY = "__task_excel_row";

struct CellJson {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(const QDateTime& time) const { return format_timestamp(time); }
    Json operator()(const auto& value) const { return value; }
};

TaskCell cell_from_json(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_float()) return value.get<double>();
    if (value.is_number() && to_integer(value)) return *to_integer(value);
    return to_text(value);
}

}  // namespace

const QStringList TASK_HEADERS = {
    "抖音昵称",
    "视频/图片路径(必填)",
    "视频/图片描述(非必填)",
    "视频/图片话题(非必填)",
    "封面路径(横封面)",
    "封面路径(竖封面)",
    "音乐",
    "星图任务",
    "位置/购物车/小程序/团购",
    "打卡模式/带货模式",
    "本地/国内",
    "位置值/购物车链接/小程序链接/团购",
    "商品名称(购物车时必填)",
    "团购推广标题（团购时必填）",
    "智能推荐",
    "门店推广",
    "带货供应商名称（多个用逗号分隔）",
    "发布时间",
};

const QString& task_header(TaskColumn column) {
    return TASK_HEADERS[static_cast<int>(column)];
}

std::optional<TaskColumn> task_column_for_header(const QString& header) {
    const int position = TASK_HEADERS.indexOf(header);
    return position < 0 ? std::nullopt : std::optional(static_cast<TaskColumn>(position));
}

QString task_cell_text(const TaskCell& cell) {
    return xlsx::cell_text(cell);
}

Json task_cell_json(const TaskCell& cell) {
    return std::visit(CellJson{}, cell);
}

QString TaskRow::text(TaskColumn column) const {
    return trim(task_cell_text(cell(column)));
}

Json TaskRow::to_json() const {
    Json json = Json::object();
    json.get_ref<Json::object_t&>().reserve(cells.size() + other_cells.size() + 3);
    for (int column = 0; column < TASK_COLUMN_COUNT; ++column) {
        json[TASK_HEADERS[column].toStdString()] = task_cell_json(cells[column]);
    }
    json.update(other_cells);
    json[TASK_ROW_INDEX_KEY] = index;
    json[TASK_EXCEL_ROW_KEY] = excel_row();
    json[LEGACY_GROUPBUY_TITLE_HEADER.toStdString()] = task_cell_json(cell(TaskColumn::GroupbuyTitle));
    return json;
}

TaskRow TaskRow::from_json(const Json& json, int fallback_index) {
    TaskRow row;
    row.index = std::max(0, to_int(member(json, TASK_ROW_INDEX_KEY), fallback_index));
    row.set_cell(TaskColumn::GroupbuyTitle, cell_from_json(member(json, LEGACY_GROUPBUY_TITLE_HEADER)));
    for (const auto& [key, value] : as_object(json).items()) {
        const QString header = QString::fromStdString(key);
        if (const auto column = task_column_for_header(header)) {
            row.set_cell(*column, cell_from_json(value));
        } else if (key != TASK_ROW_INDEX_KEY && key != TASK_EXCEL_ROW_KEY && header != LEGACY_GROUPBUY_TITLE_HEADER) {
            row.other_cells[key] = value;
        }
    }
    return row;
}

int task_rows_total(const TaskRows& rows) {
    int total = 0;
    for (const TaskRow& row : rows) total = std::max(total, row.index + 1);
    return total;
}

}  // namespace vantelo
