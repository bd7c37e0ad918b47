#include "shell/ui/task_table.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>

#include "base/path.h"
#include "base/text.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/widgets.h"

#include <cmath>
#include <numeric>

namespace vantelo::shell {
namespace {

enum Column { TICK, FILE_NAME, ACCOUNTS, PROGRESS, MODIFIED, FOLDER, STATE, PROBLEM, ACTIONS };
const QStringList HEADERS{"选择",     "任务表格", "账号",     "已发 / 未发", "更新时间",
                          "保存位置", "执行状态", "异常原因", "任务操作"};
constexpr std::array COLUMN_WIDTHS{58, 150, 170, 130, 145, 190, 110, 220, 470};
constexpr int WIDE_FROM_WIDTH = 1250;
const QString NAME_SEPARATOR = "、";
// Where the counts and the time may break into two lines.
const QString COUNT_SEPARATOR = " / ";
const QString TIME_SEPARATOR = " ";
// The end of a task name that tells it from its neighbours, before its suffix: "第1批" of "…第1批.xlsx".
constexpr int NAME_END = 3;
// The types of a table too narrow for its names in the style's type, tried in turn.
constexpr std::array DENSE_FONT_SIZES{16, 15};
// The text from which a cell's tip was made.
constexpr int TIP_TEXT_ROLE = Qt::UserRole + 1;
// Texts whose widths are kept, several times those of a full task list.
constexpr int MEASURED_TEXTS_KEPT = 4000;
const QString TABLE_STYLE = "QTableView::item { padding: 0 4px; } QHeaderView::section { padding: 11px 2px; }";

// The style sheet names the type in pixels; the font matched for it on Windows may tell none.
int pixel_size(const QFont& font, int dpi) {
    if (font.pixelSize() > 0) return font.pixelSize();
    if (const int matched = QFontInfo(font).pixelSize(); matched > 0) return matched;
    return qRound(QFontInfo(font).pointSizeF() * dpi / 72.0);
}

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
    // A `font_size` of 0 keeps the style's type.
    void set_compact(bool compact, int font_size = 0) {
        setMinimumSize(compact ? QSize(0, 62) : QSize(456, 62));
        const QString type = font_size > 0 ? fmt("font-size: {}px;", font_size) : QString();
        setStyleSheet(compact ? "QPushButton { min-height: 26px; max-height: 28px; padding: 0 6px; " + type + " }"
                      : type.isEmpty() ? QString()
                                       : "QPushButton { " + type + " }");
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
        enable(*edit_, !is_under_way(state));
        enable(*start_, QList{NotStarted, Stopped, Completed, Abnormal, DailyLimit}.contains(state));
        enable(*pause_, state == Running || paused_);
        pause_->setText(paused_ ? "继续" : "暂停");
        enable(*stop_, is_under_way(state) || state == Abnormal);
    }

private:
    // A button that is disabled under its click (as "开始" once its task is queued) would hand the focus on to the
    // next widget of the table, as the first row's tick, and the table would scroll there: the operator's next
    // click would land on another row than the one under the pointer. The focus stays in this row.
    void enable(QPushButton& button, bool enabled) {
        if (!enabled && button.hasFocus()) setFocus(Qt::OtherFocusReason);
        button.setEnabled(enabled);
    }

    bool paused_ = false;
    QGridLayout* layout_;
    std::vector<std::pair<QPushButton*, int>> buttons_;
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
    setStyleSheet(TABLE_STYLE);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(70);
    horizontalHeader()->setMinimumSectionSize(50);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    elide_path(*this, FOLDER);
    elide_in_middle(*this, STATE);
    // Names stay whole, one under the other where they need it; the counts and the time break only between their
    // parts; the task names wrap over the lines of the row between their words, as "2026年货节短视频" over
    // "批量发布任务第1批.xlsx", and drop their middle only where those cannot hold them.
    break_between(*this, ACCOUNTS, NAME_SEPARATOR);
    break_between(*this, PROGRESS, COUNT_SEPARATOR);
    break_between(*this, MODIFIED, TIME_SEPARATOR);
    wrap_names_between_words(*this, FILE_NAME);
}

bool TaskTable::viewportEvent(QEvent* event) {
    const bool handled = QTableWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize) fit_columns();
    return handled;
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
    fit_columns();
}

void TaskTable::build_row(int row) {
    auto* tick = new QCheckBox;
    tick->setStyleSheet("margin-left: 8px;");
    connect(tick, &QCheckBox::clicked, this,
            [this, row](bool ticked) { emit task_check_changed(paths_.value(row), ticked); });
    setCellWidget(row, TICK, tick);
    for (int column = FILE_NAME; column < ACTIONS; ++column) setItem(row, column, new QTableWidgetItem);
    auto* buttons = new RowButtons([this, row](Action action) { emit action_requested(paths_.value(row), action); });
    buttons->set_compact(compact_, button_font_size());
    setCellWidget(row, ACTIONS, buttons);
}

void TaskTable::fill_row(int row, const TaskListEntry& entry) {
    // A refresh mostly finds the texts as they were, and a tip is measured only when its text changes.
    const auto set = [&](Column column, const QString& text, const QString& more = {}) {
        QTableWidgetItem& cell = *item(row, column);
        const QString tip = text + more;
        if (cell.text() == text && cell.data(TIP_TEXT_ROLE).toString() == tip) return;
        cell.setText(text);
        cell.setData(TIP_TEXT_ROLE, tip);
        cell.setToolTip(plain_tool_tip(tip));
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

// Below the width of a wide window the buttons can become compact; the columns follow the room in either case.
void TaskTable::apply_task_table_layout(int content_width) {
    wide_ = content_width >= WIDE_FROM_WIDTH;
    setHorizontalScrollBarPolicy(wide_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fit_columns();
}

// Every column starts at the least that keeps its caption on one line and its cells readable: the state whole, the
// counts and the time in two lines, the end of a task name after an ellipsis, the start and end of each account name.
// The room left raises the columns in turn to what shows their texts whole: the task names in the lines of the row
// and the account names first, then the start and the end of the folders, then the counts in one line, then the task
// names in one line and the folders whole; the time stands in one line, and the buttons in one row, only where that
// still leaves room; what remains goes to the names.
TaskTable::Plan TaskTable::plan_columns(int font_size) const {
    QFont cell_font = font();
    cell_font.setPixelSize(font_size);
    const QFontMetricsF metrics(cell_font);
    // Shaping a text takes long, and a refresh measures mostly the texts of the last one again.
    if (measured_.size() > MEASURED_TEXTS_KEPT) measured_.clear();
    const QString font_key = cell_font.key();
    const auto measured = [&](int kind, const QString& text, const auto& measure) {
        const QString key = font_key + QChar(kind) + text;
        if (const auto known = measured_.constFind(key); known != measured_.constEnd()) return *known;
        return *measured_.insert(key, measure());
    };
    // A cell is as wide as its column less the grid line.
    const int margins = text_margins(viewOptions()) + (showGrid() ? 1 : 0);
    const auto need = [&](const QString& text) {
        return measured(0, text, [&] { return int(std::ceil(metrics.horizontalAdvance(text))); }) + margins;
    };
    // The widest line of the text where each of its parts has a line of its own.
    const auto parts_need = [&](const QString& text, const QString& separator) {
        const QStringList parts = text.split(separator);
        int widest = 0;
        for (int part = 0; part < parts.size(); ++part)
            widest =
                std::max(widest, need((parts[part] + (part + 1 < parts.size() ? separator : QString())).trimmed()));
        return widest;
    };
    const QHeaderView& header = *horizontalHeader();
    const QFontMetricsF header_metrics(header.font());
    Plan plan;
    auto& widths = plan.widths;
    // The section's padding as the header measures it, and a pixel more: the header elides a caption that misses
    // its room by a part of a pixel.
    for (int column = 0; column < columnCount(); ++column) {
        const QString caption = HEADERS[column];
        const double padding = header.sectionSizeHint(column) - header_metrics.horizontalAdvance(caption);
        widths[column] =
            std::max(header.minimumSectionSize(), int(std::ceil(metrics.horizontalAdvance(caption) + padding)) + 1);
    }
    std::array<int, COLUMN_WIDTHS.size()> whole{};
    // The lines that a row holds, as its cells are painted within the grid line.
    const QFontMetrics line_metrics(cell_font);
    const int row_height = verticalHeader()->defaultSectionSize() - (showGrid() ? 1 : 0);
    const auto height_of = [&](int lines) {
        return line_metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, QString("国\n").repeated(lines).chopped(1))
            .height();
    };
    int held = 1;
    while (height_of(held + 1) <= row_height) ++held;
    int file_in_lines = 0;
    int time_in_one_line = 0;
    int progress_in_one_line = 0;
    int one_name = 0;
    int folder_ends = 0;
    const auto raise = [&](Column column, int width) { widths[column] = std::max(widths[column], width); };
    raise(ACCOUNTS, need("杭州…01号"));
    for (int row = 0; row < rowCount(); ++row) {
        const auto text = [&](Column column) { return item(row, column)->text(); };
        const QString task = text(FILE_NAME);
        const QString suffix = task.mid(task.lastIndexOf('.'));
        // A pixel more, as the cell lays out its lines in a pixel less than its room.
        raise(FILE_NAME, need("…" + task.chopped(suffix.size()).right(NAME_END) + suffix) + 1);
        const int in_lines = measured(held, task, [&] { return width_with_whole_words(line_metrics, task, held); });
        file_in_lines = std::max(file_in_lines, in_lines + margins + 1);
        whole[FILE_NAME] = std::max(whole[FILE_NAME], need(task));
        // The last line that the cell shows ends in an ellipsis where more names follow, which the style fits in a
        // little less than its room.
        for (const QString& name : text(ACCOUNTS).split(NAME_SEPARATOR))
            one_name = std::max({one_name, need(name + NAME_SEPARATOR), need(name + "…") + 1});
        whole[ACCOUNTS] = std::max(whole[ACCOUNTS], need(text(ACCOUNTS)));
        raise(PROGRESS, parts_need(text(PROGRESS), COUNT_SEPARATOR));
        progress_in_one_line = std::max(progress_in_one_line, need(text(PROGRESS)));
        raise(MODIFIED, parts_need(text(MODIFIED), TIME_SEPARATOR));
        time_in_one_line = std::max(time_in_one_line, need(text(MODIFIED)));
        raise(STATE, need(text(STATE)));
        whole[FOLDER] = std::max(whole[FOLDER], need(text(FOLDER)));
        folder_ends = std::max(folder_ends, need(path_ends(text(FOLDER))) + 1);
        whole[PROBLEM] = std::max(whole[PROBLEM], std::min(COLUMN_WIDTHS[PROBLEM], need(text(PROBLEM))));
    }
    const int room = viewport()->width();
    const int compact = compact_buttons_width(font_size);
    widths[ACTIONS] = compact;
    int left = room - std::accumulate(widths.begin(), widths.end(), 0);
    plan.fits = left >= 0;
    // `part` raises the column as far as the room goes, where a little more already shows more of its text.
    const auto grow = [&](Column column, int width, bool part = false) {
        const int more = width - widths[column];
        if (more <= 0 || left <= 0 || (!part && more > left)) return;
        widths[column] += std::min(more, left);
        left -= std::min(more, left);
    };
    // The names come first, the task names whole in the row's lines, then the folders as much of their start and
    // end as the room holds, and the counts in one line only after those.
    grow(FILE_NAME, file_in_lines, true);
    grow(ACCOUNTS, one_name, true);
    plan.names_whole = widths[FILE_NAME] >= file_in_lines && widths[ACCOUNTS] >= one_name;
    grow(FOLDER, folder_ends, true);
    grow(PROGRESS, progress_in_one_line);
    // A large screen shows the task names in one line and the folders whole before it gives room to what reads as
    // well in two lines.
    grow(FILE_NAME, whole[FILE_NAME]);
    grow(FOLDER, whole[FOLDER]);
    grow(MODIFIED, time_in_one_line);
    plan.one_row = wide_ && left >= COLUMN_WIDTHS[ACTIONS] - compact;
    if (plan.one_row) {
        widths[ACTIONS] = COLUMN_WIDTHS[ACTIONS];
        left -= COLUMN_WIDTHS[ACTIONS] - compact;
    }
    grow(TICK, COLUMN_WIDTHS[TICK]);
    grow(STATE, COLUMN_WIDTHS[STATE]);
    grow(FOLDER, whole[FOLDER], true);
    grow(PROBLEM, whole[PROBLEM], true);
    grow(ACCOUNTS, whole[ACCOUNTS], true);
    grow(FILE_NAME, whole[FILE_NAME], true);
    if (left > 0) widths[ACCOUNTS] += left;
    return plan;
}

// The style's type where it shows every name whole; a denser one where it does not.
void TaskTable::fit_columns() {
    if (fitting_) return;
    fitting_ = true;
    ensurePolished();
    if (font_size_ == 0) regular_font_size_ = pixel_size(font(), logicalDpiY());
    // Setting the type may bring or take the vertical scroll bar, and so change the room; and a type set anew is
    // measured again in its own font.
    for (int round = 0, room = -1, type = -1; round < 3 && (room != viewport()->width() || type != font_size_);
         ++round) {
        room = viewport()->width();
        type = font_size_;
        int size = regular_font_size_;
        Plan plan = plan_columns(size);
        for (const int denser : DENSE_FONT_SIZES) {
            if ((plan.fits && plan.names_whole) || denser >= size) break;
            size = denser;
            plan = plan_columns(size);
        }
        set_type(size == regular_font_size_ ? 0 : size, !plan.one_row);
        for (int column = 0; column < columnCount(); ++column) {
            if (horizontalHeader()->sectionSize(column) != plan.widths[column])
                horizontalHeader()->resizeSection(column, plan.widths[column]);
        }
    }
    fitting_ = false;
}

int TaskTable::button_font_size() const {
    // Named as well once the type has been denser.
    return font_size_ > 0 ? font_size_ : named_ ? regular_font_size_ : 0;
}

void TaskTable::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        measured_.clear();
        compact_widths_.clear();
    }
    QTableWidget::changeEvent(event);
}

// Building the sample takes longer than the rest of a refresh; the width is kept for each type.
int TaskTable::compact_buttons_width(int font_size) const {
    if (const auto known = compact_widths_.find(font_size); known != compact_widths_.end()) return known->second;
    RowButtons sample([](Action) {});
    sample.set_compact(true, font_size);
    // Measured in the style sheet's type, which the rows' buttons get.
    sample.ensurePolished();
    // The cell's widget stands inside the item's padding and the grid line.
    return compact_widths_[font_size] = sample.least_width() + 2 * 4 + 1;
}

void TaskTable::set_type(int font_size, bool compact) {
    if (font_size != font_size_) {
        // Once denser, the style's size is named: a style sheet that loses its size does not give the style's back.
        const int size = font_size > 0 ? font_size : regular_font_size_;
        font_size_ = font_size;
        named_ = true;
        setStyleSheet(TABLE_STYLE +
                      QString("QTableView, QHeaderView, QHeaderView::section { font-size: %1px; }").arg(size));
    }
    if (compact == compact_ && font_size == buttons_font_size_) return;
    compact_ = compact;
    buttons_font_size_ = font_size;
    for (int row = 0; row < rowCount(); ++row)
        static_cast<RowButtons*>(cellWidget(row, ACTIONS))->set_compact(compact_, button_font_size());
}

}  // namespace vantelo::shell
