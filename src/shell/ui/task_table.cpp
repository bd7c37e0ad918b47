#include "shell/ui/task_table.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>

#include "base/path.h"
#include "base/text.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/widgets.h"

namespace vantelo::shell {
namespace {

enum Column { TICK, FILE_NAME, ACCOUNTS, PROGRESS, MODIFIED, FOLDER, STATE, PROBLEM, ACTIONS };
const QStringList HEADERS{"选择",     "任务表格", "账号",     "已发 / 未发", "更新时间",
                          "保存位置", "执行状态", "异常原因", "任务操作"};
constexpr std::array COLUMN_WIDTHS{58, 150, 170, 130, 145, 190, 110, 220, 470};
constexpr int STRETCH_FROM_WIDTH = 1250;
// The cell's padding on either side and the style's margin beside its text, and a little for rounding.
constexpr int TEXT_MARGINS = 2 * (4 + 3) + 2;
const QString NAME_SEPARATOR = "、";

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
    explicit RowButtons(const std::function<void(TaskTable::Action)>& request) : layout_(new QGridLayout(this)) {
        using enum TaskTable::Action;
        layout_->setContentsMargins(4, 4, 4, 4);
        layout_->setSpacing(6);
        const auto add = [&](const char* caption, const char* style, int width, auto clicked) {
            QPushButton* button = make_button(caption, style, this, clicked);
            buttons_.push_back({button, width});
            return button;
        };
        add("任务池", "", 96, [request] { request(ShowPool); });
        edit_ = add("编辑", "", 76, [request] { request(Edit); });
        start_ = add("开始", "primary", 76, [request] { request(Start); });
        pause_ = add("暂停", "", 76, [this, request] { request(paused_ ? Resume : Pause); });
        stop_ = add("停止", "danger", 76, [request] { request(Stop); });
        set_compact(false);
    }

    // Compact, the buttons stand in two lower rows, the task's own above the run's, and are as wide as their
    // captions: a narrow table then keeps every one of them in view.
    void set_compact(bool compact) {
        setMinimumSize(compact ? QSize(0, 62) : QSize(456, 62));
        setStyleSheet(compact ? "QPushButton { min-height: 26px; max-height: 28px; padding: 0 8px; }" : "");
        layout_->setSpacing(compact ? 4 : 6);
        for (size_t index = 0; index < buttons_.size(); ++index) {
            const auto& [button, width] = buttons_[index];
            button->setMinimumWidth(compact ? 0 : width);
            layout_->removeWidget(button);
            const int line = compact && index >= 2 ? 1 : 0;
            layout_->addWidget(button, line, compact && index >= 2 ? int(index) - 2 : int(index));
        }
        layout_->activate();
    }

    int least_width() const { return std::max(minimumWidth(), layout_->minimumSize().width()); }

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
    QGridLayout* layout_;
    std::vector<std::pair<QPushButton*, int>> buttons_;
    QPushButton* edit_;
    QPushButton* start_;
    QPushButton* pause_;
    QPushButton* stop_;
};

}  // namespace

TaskTable::TaskTable()
    : QTableWidget(0, HEADERS.size()),
      narrow_columns_(
          new ColumnFit(*this, {COLUMN_WIDTHS.begin(), COLUMN_WIDTHS.end()}, {TICK, ACTIONS}, PROBLEM, 50)) {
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
    elide_in_middle(*this, FOLDER);
    // A narrow table keeps every account name whole, one under the other where they need it, and its captions break
    // into two lines first; the task names wrap and drop their middle where the lines of the row cannot hold them.
    break_between(*this, ACCOUNTS, NAME_SEPARATOR);
    wrap_eliding_middle(*this, FILE_NAME);
    narrow_columns_->wrap_captions();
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
    fit_names(entries);
}

// The widest account name holds the accounts' column while there is any room, and a task name in two lines comes
// next.
void TaskTable::fit_names(const std::vector<TaskListEntry>& entries) {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    // Two lines hold half the name and one character more, wherever the break falls.
    const int one = metrics.horizontalAdvance("国");
    int names = 0;
    int tasks = 0;
    for (const TaskListEntry& entry : entries) {
        for (const QString& name : entry.accounts)
            names = std::max(names, metrics.horizontalAdvance(name + NAME_SEPARATOR) + TEXT_MARGINS);
        tasks = std::max(tasks, metrics.horizontalAdvance(file_name(entry.path)) / 2 + one + TEXT_MARGINS);
    }
    narrow_columns_->set_width(ACCOUNTS, std::max(COLUMN_WIDTHS[ACCOUNTS], names));
    narrow_columns_->set_width(FILE_NAME, std::max(COLUMN_WIDTHS[FILE_NAME], tasks));
    narrow_columns_->set_floor(ACCOUNTS, names);
    narrow_columns_->set_floor(FILE_NAME, tasks);
}

void TaskTable::build_row(int row) {
    auto* tick = new QCheckBox;
    tick->setStyleSheet("margin-left: 8px;");
    connect(tick, &QCheckBox::clicked, this,
            [this, row](bool ticked) { emit task_check_changed(paths_.value(row), ticked); });
    setCellWidget(row, TICK, tick);
    for (int column = FILE_NAME; column < ACTIONS; ++column) setItem(row, column, new QTableWidgetItem);
    auto* buttons = new RowButtons([this, row](Action action) { emit action_requested(paths_.value(row), action); });
    buttons->set_compact(compact_);
    setCellWidget(row, ACTIONS, buttons);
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

// A narrow table keeps every column and every button in view: the buttons become compact, and the other columns
// share what is left, eliding what does not fit.
void TaskTable::apply_task_table_layout(int content_width) {
    const bool wide = content_width >= STRETCH_FROM_WIDTH;
    compact_ = !wide;
    setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (int column = 0; column < columnCount(); ++column) {
        const bool fixed = column == TICK || column == STATE || column == ACTIONS;
        const auto wide_mode = fixed ? QHeaderView::Fixed : QHeaderView::Stretch;
        horizontalHeader()->setSectionResizeMode(column, wide ? wide_mode : QHeaderView::Interactive);
        if (fixed || !wide) setColumnWidth(column, COLUMN_WIDTHS[column]);
    }
    for (int row = 0; row < rowCount(); ++row)
        static_cast<RowButtons*>(cellWidget(row, ACTIONS))->set_compact(compact_);
    narrow_columns_->set_active(false);
    if (wide) return;
    RowButtons sample([](Action) {});
    sample.set_compact(true);
    // Measured in the style sheet's type, which the rows' buttons get.
    sample.ensurePolished();
    // The cell's widget stands inside the item's padding and the grid line.
    narrow_columns_->set_width(ACTIONS, sample.least_width() + 2 * 4 + 1);
    narrow_columns_->set_active(true);
}

}  // namespace vantelo::shell
