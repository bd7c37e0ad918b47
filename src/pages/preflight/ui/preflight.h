// The pre-run check: Chrome, the accounts' real logins, and the number of tasks.
#pragma once

#include <QPointer>
#include <QProgressDialog>

#include "pages/preflight/login_round.h"
#include "shell/dispatch/publishing_desk.h"
#include "store/workbook/task_service.h"

namespace vantelo::pages {

class Preflight : public QObject {
public:
    // It belongs to `window`.
    Preflight(const shell::DeskServices& services, shell::PublishingDesk& desk, const TaskService& tasks,
              QWidget* window)
        : QObject(window), services_(services), desk_(desk), tasks_(tasks), window_(window) {}
    ~Preflight() override;

    void preflight();

private:
    QStringList obstacles(const std::vector<Account>& accounts) const;
    void open_progress(int total, const StopToken& cancel);
    void start(const std::vector<Account>& accounts);
    // False when the program is closing.
    bool finish_preflight_ui();
    void show_preflight_result(PreflightOutcome outcome);

    shell::DeskServices services_;
    shell::PublishingDesk& desk_;
    const TaskService& tasks_;
    QWidget* window_;
    QPointer<QProgressDialog> progress_;
    BackgroundJob job_;
};

}  // namespace vantelo::pages
