#include "shell/ui/run_log_card.h"

#include <QScrollBar>
#include <QTextBlock>

#include "shell/ui/widgets.h"

namespace vantelo::shell {
namespace {

// The view would otherwise grow all night. The file keeps every line.
constexpr int MAX_SHOWN_LINES = 5000;

// Qt's own limit lays every line out before it drops it.
void drop_oldest_lines(QTextDocument& document) {
    const int surplus = document.blockCount() - MAX_SHOWN_LINES;
    if (surplus <= 0) return;
    QTextCursor cursor(&document);
    cursor.setPosition(document.findBlockByNumber(surplus).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

}  // namespace

RunLogCard::RunLogCard(const RunLog& log)
    : task_log_(new QPlainTextEdit), head_(new QHBoxLayout), layout_(new QVBoxLayout(this)) {
    setObjectName("card");
    task_log_->setReadOnly(true);
    task_log_->setPlaceholderText("任务开始后，将在这里实时显示浏览器连接、素材处理、发布结果和错误原因。");
    task_log_->setStyleSheet("QPlainTextEdit { min-height: 70px; }");
    task_log_->setUndoRedoEnabled(false);

    head_->addWidget(make_bold_label("运行日志"));
    head_->addStretch();
    head_->addWidget(make_button("清空显示", {}, task_log_, &QPlainTextEdit::clear));
    layout_->addLayout(head_);
    layout_->addWidget(task_log_, 1);
    set_tight(false);

    connect(&log, &RunLog::lines_written, this, &RunLogCard::show_lines);
    connect(task_log_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RunLogCard::scroll_task_log_to_latest);
}

void RunLogCard::set_tight(bool tight) {
    task_log_->setMaximumHeight(tight ? 105 : 140);
    layout_->setDirection(tight ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    head_->setDirection(tight ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void RunLogCard::show_lines(const QStringList& lines) {
    task_log_->appendPlainText(lines.join('\n'));
    drop_oldest_lines(*task_log_->document());
    scroll_task_log_to_latest();
}

void RunLogCard::scroll_task_log_to_latest() {
    task_log_->verticalScrollBar()->setValue(task_log_->verticalScrollBar()->maximum());
}

}  // namespace vantelo::shell
