#include "pages/dashboard/ui/dashboard_page.h"

#include <QHeaderView>
#include <QScrollArea>

#include "shell/ui/column_fit.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/widgets.h"

namespace vantelo::pages {

using shell::make_button;
using shell::make_label;
using Kind = shell::ReadingColumns::Kind;

namespace {

constexpr int NAME_COLUMN = 0;
constexpr int TASK_COLUMN = 1;
// Between the tasks of an account.
const QString TASK_SEPARATOR = "、";
// A header of two lines and five rows.
constexpr int TABLE_HEIGHT = 90 + 5 * 68;

}  // namespace

DashboardPage::DashboardPage(std::function<DaySummary()> summarize, QWidget* parent)
    : QWidget(parent),
      summarize_(std::move(summarize)),
      service_state_(make_label({})),
      headline_(new shell::NaturalLabel({}, "title")),
      concurrency_(make_label({}, "muted")),
      table_(shell::make_table({"账号", "当前任务", "今日进度", "运行状态", "浏览器模式"})) {
    concurrency_->setWordWrap(true);
    // The frame takes its place before the content goes in: a finished part that moves is styled again.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);

    auto* content = new QWidget;
    content->setObjectName("root");
    QVBoxLayout* column = shell::page_container(content);
    column->addWidget(build_hero());
    column->addLayout(build_figure_cards());
    column->addWidget(concurrency_);
    column->addWidget(build_account_panel(), 1);
    area->setWidget(content);
}

QWidget* DashboardPage::build_hero() {
    show_service_state(false);
    auto* lines = new QVBoxLayout;
    service_state_->setWordWrap(true);
    // The heading and the note break between their words where the buttons beside them leave too little room.
    auto* note = new shell::NaturalLabel;
    note->set_pieces({"每个账号", "独立运行，", "异常账号", "不会影响", "其他", "发布任务。"});
    for (QLabel* line : {service_state_, static_cast<QLabel*>(headline_), static_cast<QLabel*>(note)})
        lines->addWidget(line);
    QFrame* card = shell::make_card();
    auto* row = new QHBoxLayout(card);
    row->addLayout(lines, 1);
    row->addWidget(make_button("运行前检测", {}, this, &DashboardPage::preflight_requested));
    row->addWidget(make_button("＋ 新建发布任务", "primary", this, &DashboardPage::new_task_requested));
    return card;
}

QLayout* DashboardPage::build_figure_cards() {
    auto* grid = new QGridLayout;
    for (const char* caption : {"今日已发布", "正在运行账号", "排队账号", "待发布条数", "登录正常账号", "今日成功率"}) {
        const int index = grid->count();
        // The caption beside its value, so that in a laptop's window the table below has the height for its rows.
        QFrame* card = shell::make_card();
        auto* row = new QHBoxLayout(card);
        row->addWidget(make_label(caption, "muted"));
        row->addStretch();
        row->addWidget(figures_.emplace_back(make_label("0", "title")));
        grid->addWidget(card, index / 3, index % 3);
    }
    return grid;
}

QWidget* DashboardPage::build_account_panel() {
    // Scrolled to, the page shows five rows of the table under its header.
    table_->setMinimumHeight(TABLE_HEIGHT);
    // The numbers of the rows would only take width from the names.
    table_->verticalHeader()->hide();
    // An account's tasks stand one to a line, each whole where the room can be found: the account's name gives way
    // first, as in the row's two lines, broken before its number, it stays whole. Where even that leaves too little,
    // a task's name keeps its start and, as far as it needs, its end, which tells the batches apart, and only then does
    // the account's name drop its middle. The progress and the states are never cut. The tool tips hold the whole.
    columns_ = new shell::ReadingColumns(*table_, {Kind::Free, Kind::Name, Kind::Short, Kind::Short, Kind::Short});
    shell::wrap_names(*table_, NAME_COLUMN);
    shell::break_between(*table_, TASK_COLUMN, TASK_SEPARATOR);
    auto* head = new QHBoxLayout;
    head->addWidget(shell::make_heading("账号运行状态", "每个账号独立运行，异常不会影响其他任务"), 1);
    head->addWidget(make_button("刷新", {}, this, &DashboardPage::refresh_dashboard));
    QFrame* card = shell::make_card();
    auto* layout = new QVBoxLayout(card);
    layout->addLayout(head);
    layout->addWidget(table_, 1);
    return card;
}

// Says that publishing runs only while it does.
void DashboardPage::show_service_state(bool publishing) {
    service_state_->setText(publishing ? "●  自动发布服务运行中" : "●  自动发布服务空闲");
    service_state_->setStyleSheet(publishing ? "color: #25a56a; font-weight: 600;"
                                             : "color: #8791a5; font-weight: 600;");
    headline_->set_pieces(publishing ? QStringList{"今天的", "矩阵发布", "正在有序进行"}
                                     : QStringList{"当前没有", "正在执行", "或排队的", "发布任务"});
}

void DashboardPage::refresh_dashboard() {
    const DaySummary summary = summarize_();
    show_service_state(summary.publishing);
    for (int index = 0; QLabel * figure : figures_) figure->setText(summary.figures[index++]);
    concurrency_->setText(summary.concurrency);
    table_->setRowCount(static_cast<int>(summary.accounts.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int column = 0; const QString& text : summary.accounts[row]) {
            auto* cell = new QTableWidgetItem(text);
            cell->setToolTip(shell::plain_tool_tip(text));
            table_->setItem(row, column++, cell);
        }
        // The tool tip names every task, also those after the first two.
        if (const QString tasks = row < int(summary.all_tasks.size()) ? summary.all_tasks[row] : QString();
            !tasks.isEmpty()) {
            table_->item(row, TASK_COLUMN)->setToolTip(shell::plain_tool_tip(tasks));
        }
    }
    const QFontMetrics metrics = table_->fontMetrics();
    QStringList names;
    QStringList tasks;
    QStringList task_ends;
    int names_in_two_lines = 0;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QString name = table_->item(row, NAME_COLUMN)->text();
        names << name;
        names_in_two_lines = std::max(names_in_two_lines, shell::width_with_whole_pieces(metrics, name, 2));
        // A task to a line, the two of them in the two lines of the row, each but the last with its separator.
        const QStringList parts = table_->item(row, TASK_COLUMN)->text().split(TASK_SEPARATOR);
        for (int part = 0; part < parts.size(); ++part) {
            const QString shown = parts[part] + (part + 1 < parts.size() ? TASK_SEPARATOR : QString());
            tasks << shown;
            // As many characters of its start as of its end, which the ellipsis in the middle keeps: the batch.
            const QStringList pieces = shell::natural_pieces(shown);
            const qsizetype end = pieces.isEmpty() ? 0 : pieces.back().size();
            task_ends << shown.left(end) + "…" + shown.right(end);
        }
    }
    columns_->set_text_widths(NAME_COLUMN, shell::widest_text(metrics, names), names_in_two_lines,
                              shell::widest_in_lines(*table_, NAME_COLUMN, 2));
    const int task = shell::widest_text(metrics, tasks);
    columns_->set_text_widths(TASK_COLUMN, task, std::min(task, shell::widest_text(metrics, task_ends)));
    for (int column = TASK_COLUMN + 1; column < table_->columnCount(); ++column) {
        const int whole = shell::widest_in_column(*table_, column);
        columns_->set_text_widths(column, whole, whole);
    }
}

}  // namespace vantelo::pages
