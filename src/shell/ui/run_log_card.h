// The newest lines of the run log, at the foot of the task page.
#pragma once

#include <QFrame>
#include <QPlainTextEdit>

#include "shell/run_log.h"

namespace vantelo::shell {

class RunLogCard : public QFrame {
public:
    explicit RunLogCard(const RunLog& log);

    void set_tight(bool tight) { task_log_->setMaximumHeight(tight ? 105 : 140); }

private:
    void show_lines(const QStringList& lines);
    void scroll_task_log_to_latest();

    QPlainTextEdit* task_log_;
};

}  // namespace vantelo::shell
