// The newest lines of the run log, at the foot of the task page.
#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QPlainTextEdit>

#include "shell/run_log.h"

namespace vantelo::shell {

class RunLogCard : public QFrame {
public:
    explicit RunLogCard(const RunLog& log);

    // Tight, the head stands beside the view rather than above it.
    void set_tight(bool tight);

private:
    void show_lines(const QStringList& lines);
    void scroll_task_log_to_latest();

    QPlainTextEdit* task_log_;
    QBoxLayout* head_;
    QBoxLayout* layout_;
};

}  // namespace vantelo::shell
