#include "shell/ui/task_table.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>

#include "base/path.h"
#include "base/text.h"
#include "shell/ui/widgets.h"

namespace vantelo::shell {
namespace {

enum Column { TICK, FILE_NAME, ACCOUNTS, PROGRESS, MODIFIED, FOLDER, STATE, PROBLEM, ACTIONS };
const QStringList HEADERS{"选择",     "任务表格", "账号",     "已发 / 未发", "更新时间",
                          "保存位置", "执行状态", "异常原因", "任务操作"};
constexpr std::array COLUMN_WIDTHS{58, 150, 170, 130, 145, 190, 110, 220, 470};
constexpr int STRETCH_FROM_WIDTH = 1250;

QColor state_colour(JobState state) {
    switch (state) {
        case JobState::Queued:
            return "#7a63d2";
        case JobState::Running:
            return "#25a56a";
        case JobState::Paused:
            return "#d99022";
        case JobState::Stopped:
        case JobState::Abnormal:
            return "#e6534d";
        case JobState::Completed:
            return "#3976c7";
        case JobState::DailyLimit:
            return "#d18b19";
        default:
            return "#8c95a6";
    }
}

class RowButtons : public QWidget {
public:
    explicit RowButtons(const std::function<void(TaskTable::Action)>& request) {
        using enum TaskTable::Action;
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->setSpacing(6);
        setMinimumSize(456, 62);
        const auto add = [&](const char* caption, const char* style, int width, auto clicked) {
            QPushButton* button = make_button(caption, style, this, clicked);
            button->setMinimumWidth(width);
            layout->addWidget(button);
            return button;
        };
        add("任务池", "", 96, [request] { request(ShowPool); });
        edit_ = add("编辑", "", 76, [request] { request(Edit); });
        start_ = add("开始", "primary", 76, [request] { request(Start); });
        pause_ = add("暂停", "", 76, [this, request] { request(paused_ ? Resume : Pause); });
        stop_ = add("停止", "danger", 76, [request] { request(Stop); });
    }

    void show_state(JobState state) {
        using enum JobState;
        paused_ = state == Paused;
        edit_->setEnabled(!is_under_way(state));
        start_->setEnabled(QList{NotStarted, Stopped, Completed, Abnormal, DailyLimit}.contains(state));
        pause_->setEnabled(state == Running || paused_);
        pause_->setText(paused_ ? "继续" : "暂停");
        stop_->setEnabled(is_under_way(state) || state == Abnormal);
    }

private:
    bool paused_ = false;
    QPushButton* edit_;
    QPushButton* start_;
    QPushButton* pause_;
    QPushButton* stop_;
};

}  // namespace

TaskTable::TaskTable() : QTableWidget(0, HEADERS.size()) {
    readable_table(this);
    setHorizontalHeaderLabels(HEADERS);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setMinimumHeight(200);
    setHorizontalScrollMode(ScrollPerPixel);
    setStyleSheet("QTableView::item { padding: 0 4px; } QHeaderView::section { padding: 11px 2px; }");
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(70);
    horizontalHeader()->setMinimumSectionSize(50);
}

// Rows keep their widgets. A refresh is then cheap, and cannot take a button away in the middle of its click.
void TaskTable::show_entries(const std::vector<TaskListEntry>& entries) {
    const int built = rowCount();
    setRowCount(static_cast<int>(entries.size()));
    paths_.clear();
    for (int row = 0; row < rowCount(); ++row) {
        if (row >= built) build_row(row);
        paths_ << entries[row].path;
        fill_row(row, entries[row]);
    }
}

void TaskTable::build_row(int row) {
    auto* tick = new QCheckBox;
    tick->setStyleSheet("margin-left: 8px;");
    connect(tick, &QCheckBox::clicked, this,
            [this, row](bool ticked) { emit task_check_changed(paths_.value(row), ticked); });
    setCellWidget(row, TICK, tick);
    for (int column = FILE_NAME; column < ACTIONS; ++column) setItem(row, column, new QTableWidgetItem);
    setCellWidget(row, ACTIONS,
                  new RowButtons([this, row](Action action) { emit action_requested(paths_.value(row), action); }));
}

void TaskTable::fill_row(int row, const TaskListEntry& entry) {
    const auto set = [&](Column column, const QString& text, const QString& more = {}) {
        item(row, column)->setText(text);
        item(row, column)->setToolTip(plain_tool_tip(text + more));
    };
    static_cast<QCheckBox*>(cellWidget(row, TICK))->setChecked(entry.selected);
    set(FILE_NAME, file_name(entry.path));
    set(ACCOUNTS, entry.accounts.isEmpty() ? "未识别账号" : entry.accounts.join("、"));
    set(PROGRESS, fmt("已发 {} / 未发 {}", entry.published, entry.unpublished));
    set(MODIFIED, entry.modified.toString("yyyy-MM-dd HH:mm"));
    set(FOLDER, QDir::toNativeSeparators(parent_path(entry.path)));
    set(STATE, job_state_text(entry.state));
    item(row, STATE)->setForeground(state_colour(entry.state));
    set(PROBLEM, entry.error_text, entry.error_advice.isEmpty() ? "" : "\n处理建议：" + entry.error_advice);
    static_cast<RowButtons*>(cellWidget(row, ACTIONS))->show_state(entry.state);
}

void TaskTable::apply_task_table_layout(int content_width) {
    const bool wide = content_width >= STRETCH_FROM_WIDTH;
    setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (int column = 0; column < columnCount(); ++column) {
        const bool fixed = column == TICK || column == STATE || column == ACTIONS;
        const auto wide_mode = fixed ? QHeaderView::Fixed : QHeaderView::Stretch;
        horizontalHeader()->setSectionResizeMode(column, wide ? wide_mode : QHeaderView::Interactive);
        if (fixed || !wide) setColumnWidth(column, COLUMN_WIDTHS[column]);
    }
}

}  // namespace vantelo::shell
