#include "authoring/pool/ui/task_pool_model.h"

#include <QColor>
#include <QFont>

#include "base/path.h"
#include "base/text.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

using Column = TaskPoolTableModel::Column;
using enum TaskPoolTableModel::Column;

const QStringList TASK_POOL_HEADERS{"序号",     "视频/图片", "抖音账号", "发布描述", "话题",
                                    "发布时间", "挂载类型",  "挂载信息", "任务状态", "失败原因"};
// Indexed by PoolState.
constexpr std::array STATE_COLOURS{"#7f899b", "#2563c7", "#159947", "#df3f3a"};

QString cell_text(const TaskRow& row, const PoolStatus& status, Column column) {
    switch (column) {
        case NUMBER_COLUMN:
            return QString::number(row.index + 1);
        case MEDIA_COLUMN:
            return file_name(row.media());
        case ACCOUNT_COLUMN:
            return row.account();
        case CAPTION_COLUMN:
            return row.text(TaskColumn::Caption);
        case TOPIC_COLUMN:
            return row.text(TaskColumn::Topic);
        case TIME_COLUMN:
            return first_non_empty({row.text(TaskColumn::PublishTime), "立即发布"});
        case MOUNT_TYPE_COLUMN:
            return first_non_empty({row.text(TaskColumn::MountType), "无"});
        case MOUNT_VALUE_COLUMN:
            return row.text(TaskColumn::MountValue);
        case STATUS_COLUMN:
            return pool_state_text(status.state);
        case FAILURE_COLUMN:
            return first_non_empty({status.record.failure_stage, status.record.failure_reason});
    }
    return {};
}

QString failure_details(const PublishRecord& record) {
    QStringList lines;
    if (!record.failure_stage.isEmpty()) lines << "失败阶段：" + record.failure_stage;
    if (!record.failure_reason.isEmpty()) lines << "明确原因：" + record.failure_reason;
    if (!record.failure_advice.isEmpty()) lines << "处理建议：" + record.failure_advice;
    return lines.join('\n');
}

QString cell_tool_tip(const TaskRow& row, const PoolStatus& status, Column column) {
    if (column == MEDIA_COLUMN) return row.media();
    if (column == FAILURE_COLUMN) return failure_details(status.record);
    return cell_text(row, status, column);
}

}  // namespace

void TaskPoolTableModel::set_rows(TaskRows rows) {
    beginResetModel();
    rows_ = std::move(rows);
    statuses_.assign(rows_.size(), {});
    endResetModel();
}

void TaskPoolTableModel::set_statuses(const PoolStatuses& statuses) {
    for (int row = 0; row < rowCount(); ++row) {
        const auto found = statuses.find(rows_[row].index);
        const PoolStatus status = found == statuses.end() ? PoolStatus{} : found->second;
        if (std::exchange(statuses_[row], status) == status) continue;
        emit dataChanged(index(row, STATUS_COLUMN), index(row, FAILURE_COLUMN),
                         {Qt::DisplayRole, Qt::ForegroundRole, Qt::FontRole, Qt::ToolTipRole});
    }
}

int TaskPoolTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TaskPoolTableModel::columnCount(const QModelIndex&) const {
    return TASK_POOL_HEADERS.size();
}

QVariant TaskPoolTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return TASK_POOL_HEADERS.value(section);
    return {};
}

QVariant TaskPoolTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const TaskRow& row = rows_[index.row()];
    const PoolStatus& status = statuses_[index.row()];
    const auto column = static_cast<Column>(index.column());

    if (role == Qt::DisplayRole) return cell_text(row, status, column);
    if (role == Qt::ToolTipRole) return shell::plain_tool_tip(cell_tool_tip(row, status, column));
    if (role == Qt::TextAlignmentRole && (column == NUMBER_COLUMN || column == STATUS_COLUMN)) return Qt::AlignCenter;
    if (column != STATUS_COLUMN) return {};
    if (role == Qt::ForegroundRole) return QColor(STATE_COLOURS[static_cast<size_t>(status.state)]);
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(status.state != PoolState::Waiting);
        return font;
    }
    return {};
}

}  // namespace vantelo::authoring
