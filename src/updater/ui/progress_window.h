// The update program's only window. It runs the update on a thread and shows how it goes.
#pragma once

#include <QWidget>
#include <thread>

#include "updater/update.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vantelo::updater {

class UpdateProgressWindow : public QWidget {
public:
    explicit UpdateProgressWindow(UpdateOptions options);

    // Shows the window and begins the update.
    void start();
    // 0 once the update has succeeded and the new build has started.
    int exit_code() const { return exit_code_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* build_card();
    void center_window();

    // On the worker thread; it reaches the window only through `post`.
    void work();
    void post(std::function<void()> event);

    void show_progress(int percent, const QString& message);
    void show_success(const QString& program);
    void show_failure(const QString& status, const QString& hint);
    void restart(const QString& program);

    const UpdateOptions options_;
    int exit_code_ = 1;
    bool finished_ = false;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* close_button_ = nullptr;
    std::jthread worker_;
};

}  // namespace vantelo::updater
