#include "authoring/pool/ui/task_pool_dialog.h"

#include <QHeaderView>
#include <QSet>
#include <QTableView>
#include <array>

#include "base/path.h"
#include "base/text.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/elided_label.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {

using namespace shell;

namespace {

constexpr int CELL_PADDING = 4;
// The grid's line takes a pixel of a cell, and the lines of a text keep a pixel of slack, beyond the margins that the
// columns reckon with.
constexpr int LINE_SLACK = 2;

}  // namespace

TaskPoolDialog::TaskPoolDialog(const QString& task_path, DispatchContext context, PublishRecordStore& records,
                               QWidget* parent)
    : QDialog(parent),
      source_{task_path, context.store, records},
      task_name_(file_name(task_path)),
      context_(context),
      model_(new TaskPoolTableModel(this)),
      pagination_(new PaginationBar(100, {50, 100, 200})) {
    setWindowTitle("任务池 - " + task_name_);
    setMinimumSize(1000, 620);
    resize(1560, 900);
    QLabel* hint = make_label(
        "每一行对应任务表格中的一条素材；任务执行期间状态会自动刷新。"
        "本窗口只统计当前任务，不与同账号的其他任务或历史任务合并。"
        "手动修改并保存 Excel 后，点击“刷新状态”会重读最新表格；检测到内容变化时，本任务会重置为未执行。"
        "发布失败时可在最后一列查看失败阶段、原因和处理建议。",
        "muted");
    hint->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(12);
    layout->addLayout(build_header());
    layout->addWidget(hint);
    layout->addWidget(build_table(), 1);
    layout->addWidget(pagination_);
    layout->addLayout(build_footer());

    connect(pagination_, &PaginationBar::changed, this, &TaskPoolDialog::render_rows);
    status_timer_.setInterval(1500ms);
    connect(&status_timer_, &QTimer::timeout, this, &TaskPoolDialog::request_status_refresh);
    QTimer::singleShot(0, this, [this] { start_background_refresh(PoolLoad::Show); });
}

void TaskPoolDialog::done(int result) {
    task_pool_closed_ = true;
    status_timer_.stop();
    QDialog::done(result);
}

QLayout* TaskPoolDialog::build_header() {
    summary_ = make_label("正在读取任务池…", "title");
    summary_->setAccessibleName("总进度");
    refresh_state_ = make_label({}, "muted");
    refresh_state_->setAccessibleName("刷新进度");
    refresh_button_ = make_button("刷新状态", {}, this, &TaskPoolDialog::reload_from_workbook);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(refresh_button_);
    buttons->addWidget(make_button("打开任务表格", {}, this, &TaskPoolDialog::open_workbook));

    // A long file name gives way to the summary, keeping its start and its end; its tool tip holds the whole.
    auto* name = new ElidedLabel("任务池：" + task_name_, 0);
    name->setObjectName("bold");
    name->set_elision(Qt::ElideMiddle);
    name->setToolTip(plain_tool_tip(task_name_));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    grid->addWidget(name, 0, 0);
    grid->addWidget(summary_, 0, 1, 1, 2, Qt::AlignRight);
    grid->addWidget(refresh_state_, 1, 0, 1, 2);
    grid->addLayout(buttons, 1, 2);
    return grid;
}

QWidget* TaskPoolDialog::build_table() {
    using enum TaskPoolTableModel::Column;
    auto* table = new QTableView;
    table->setObjectName("taskPoolVirtualTable");
    table->setModel(model_);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(68);
    table->setStyleSheet(QString("QTableView::item { padding: 0 %1px; }").arg(CELL_PADDING));
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The account and the file name break between their words, and keep their start and their end only where even
    // the row's two lines are short; free text breaks between its pieces and ends its last line with an ellipsis.
    shell::wrap_names_between_words(*table, ACCOUNT_COLUMN);
    shell::wrap_names_between_words(*table, MEDIA_COLUMN);
    for (const auto column : {CAPTION_COLUMN, TOPIC_COLUMN, MOUNT_VALUE_COLUMN, FAILURE_COLUMN}) {
        shell::wrap_free_text(*table, column);
    }
    // The number, the time, the mount type and the state are never cut; the file name and the account stand whole,
    // in the row's two lines where one has none; the description, the topic, the mount value and the failure give
    // way first, yet keep their first words, and a column empty on the page holds no more than its caption.
    using Kind = shell::ReadingColumns::Kind;
    auto* columns = new shell::ReadingColumns(*table, {Kind::Short, Kind::Name, Kind::Name, Kind::Free, Kind::Free,
                                                       Kind::Short, Kind::Short, Kind::Free, Kind::Short, Kind::Free});
    const auto fit = [table, columns](QList<int> measured) {
        table->ensurePolished();
        const QFontMetrics metrics = table->fontMetrics();
        QFont bold = table->font();
        bold.setBold(true);
        const QFontMetrics bold_metrics(bold);
        // A few characters of a text's start, as a description's first words or the start of a file name.
        const int start = metrics.horizontalAdvance(QString(4, u'国'));
        // A failure's stage, such as "上传视频", is whole while there is room; a longer reason gives way.
        const int stage = metrics.horizontalAdvance(QString(6, u'国'));
        // Its width on one line, the least at which it still reads whole in the row's lines, and what it falls to
        // only where the room is short even once the names stand in their two lines: free text to its first words,
        // a file name to its start and its end.
        const auto widths_of = [&](int column, const QString& text) -> std::array<int, 3> {
            const int whole = (column == STATUS_COLUMN ? bold_metrics : metrics).horizontalAdvance(text);
            switch (column) {
                case TIME_COLUMN: {
                    const int date = shell::widest_text(metrics, text.split(' '));
                    return {whole, date, date};
                }
                case ACCOUNT_COLUMN: {
                    const int least =
                        std::max(shell::width_with_whole_words(metrics, text, 2), shell::name_least(*table, 0));
                    return {whole + LINE_SLACK, least + LINE_SLACK, least + LINE_SLACK};
                }
                // At the window's least size a file name keeps its start and, after an ellipsis, its end.
                case MEDIA_COLUMN: {
                    const QStringList pieces = shell::natural_pieces(text);
                    const int ends = std::max(start, metrics.horizontalAdvance("…" + pieces.value(pieces.size() - 1)));
                    return {whole + LINE_SLACK, shell::width_with_whole_words(metrics, text, 2) + LINE_SLACK,
                            ends + LINE_SLACK};
                }
                case CAPTION_COLUMN:
                case TOPIC_COLUMN:
                case MOUNT_VALUE_COLUMN: {
                    const int lines = shell::natural_width(metrics, text, 2) + LINE_SLACK;
                    return {whole + LINE_SLACK, lines, std::min(lines, start + LINE_SLACK)};
                }
                case FAILURE_COLUMN: {
                    const int least = std::min(whole, stage) + LINE_SLACK;
                    return {whole + LINE_SLACK, least, least};
                }
                default:
                    return {whole, whole, whole};
            }
        };
        const QAbstractItemModel& model = *table->model();
        for (const int column : measured) {
            std::array<int, 3> widest{};
            QSet<QString> seen;
            for (int row = 0; row < model.rowCount(); ++row) {
                const QString text = model.index(row, column).data().toString();
                if (text.isEmpty() || seen.contains(text)) continue;
                seen.insert(text);
                const std::array<int, 3> widths = widths_of(column, text);
                for (size_t at = 0; at < widths.size(); ++at) widest[at] = std::max(widest[at], widths[at]);
            }
            columns->set_text_widths(column, widest[0], widest[1], widest[2]);
        }
    };
    connect(model_, &QAbstractItemModel::modelReset, table, [fit] {
        fit({NUMBER_COLUMN, MEDIA_COLUMN, ACCOUNT_COLUMN, CAPTION_COLUMN, TOPIC_COLUMN, TIME_COLUMN, MOUNT_TYPE_COLUMN,
             MOUNT_VALUE_COLUMN, STATUS_COLUMN, FAILURE_COLUMN});
    });
    // A live state changes only the state and the failure; the rows that change at once are measured once.
    auto* refit = new QTimer(table);
    refit->setSingleShot(true);
    refit->setInterval(0);
    connect(refit, &QTimer::timeout, table, [fit] { fit({STATUS_COLUMN, FAILURE_COLUMN}); });
    connect(model_, &QAbstractItemModel::dataChanged, refit, qOverload<>(&QTimer::start));
    return table;
}

QLayout* TaskPoolDialog::build_footer() {
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(make_button("关闭", {}, this, &QDialog::accept));
    return footer;
}

void TaskPoolDialog::reload_from_workbook() {
    // The task's state alone would miss a job that waits for an SMS code.
    const QString& path = source_.task_path;
    if (context_.jobs.task_is_active(path) || is_under_way(context_.jobs.task_state(path))) {
        return context_.prompts.warning("任务正在执行",
                                        "该任务正在排队、执行或暂停中，不能同时重读表格。请先停止任务。");
    }
    start_background_refresh(PoolLoad::Import);
}

void TaskPoolDialog::start_background_refresh(PoolLoad load) {
    if (task_pool_closed_) return;
    if (refresh_worker_.running()) return refresh_state_->setText("刷新已经在进行中");

    show_refreshing(true, "正在准备后台读取");
    refresh_worker_ = BackgroundJob::start(
        this,
        [this, source = source_, load](const BackgroundJob& job) {
            return load_task_pool_payload(source, load, [&](int percent, const QString& text) {
                job.post([this, percent, text] { task_pool_refresh_progressed(percent, text); });
            });
        },
        [this](PoolPayload payload) { task_pool_refresh_succeeded(std::move(payload)); },
        [this](const std::exception& error) { task_pool_refresh_failed(error_message(error)); });
}

void TaskPoolDialog::task_pool_refresh_progressed(int percent, const QString& text) {
    if (!task_pool_closed_) refresh_state_->setText(fmt("{}（{}%）", text, percent));
}

void TaskPoolDialog::task_pool_refresh_succeeded(PoolPayload payload) {
    if (task_pool_closed_) return;
    rows_ = std::move(payload.rows);
    if (payload.changed) announce_new_revision();
    apply_status_snapshot(payload.history);
    render_rows();
    show_refreshing(
        false, fmt("刷新完成：{} 条{}", rows_.size(), payload.changed ? "，内容变化已重置当前任务" : "，内容未变化"));
}

void TaskPoolDialog::task_pool_refresh_failed(const QString& message) {
    if (task_pool_closed_) return;
    show_refreshing(false, "刷新失败，原任务池内容已保留");
    context_.prompts.warning("任务池刷新失败", first_non_empty({trim(message), "未知错误"}));
}

void TaskPoolDialog::show_refreshing(bool refreshing, const QString& state_text) {
    refresh_button_->setEnabled(!refreshing);
    refresh_button_->setText(refreshing ? "正在刷新…" : "刷新状态");
    refresh_state_->setText(state_text);
    if (refreshing || rows_.empty()) {
        status_timer_.stop();
    } else {
        status_timer_.start();
    }
}

void TaskPoolDialog::announce_new_revision() {
    context_.jobs.forget_task(source_.task_path);
    context_.views.refresh_task_page();
    context_.views.refresh_dashboard();
    context_.log.append_log(
        fmt("任务表格已重新扫描：{}；任务池内容以当前 Excel 为准，执行状态已重置为未执行", task_name_));
}

void TaskPoolDialog::request_status_refresh() {
    if (status_worker_.running()) return;
    status_worker_ = BackgroundJob::start(
        this, [source = source_](const BackgroundJob&) { return load_task_pool_history(source); },
        [this](const PoolHistory& history) { apply_status_snapshot(history); },
        [](const std::exception&) { /* The next tick tries again. */ });
}

void TaskPoolDialog::apply_status_snapshot(const PoolHistory& history) {
    if (task_pool_closed_) return;
    statuses_ = task_pool_statuses(rows_, history, context_.jobs.publishing_rows(task_name_));
    model_->set_statuses(statuses_);
    summary_->setText(task_pool_summary(statuses_));
}

void TaskPoolDialog::render_rows() {
    model_->set_rows(pagination_->page_slice(rows_));
    model_->set_statuses(statuses_);
}

void TaskPoolDialog::open_workbook() {
    try {
        context_.prompts.open_with_shell(source_.task_path);
    } catch (const IoError& error) {
        context_.prompts.warning("打开任务表格", error.message());
    }
}

}  // namespace vantelo::authoring
