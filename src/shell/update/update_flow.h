// Self-update as the operator meets it: check, question, download, and the hand-over to the update program.
#pragma once

#include <QTimer>

#include "base/background_job.h"
#include "shell/app_paths.h"
#include "shell/prompts.h"
#include "shell/update/update_client.h"

namespace vantelo::shell {

// Starts a copy of the update program, which waits for this program to end. Throws Error.
void launch_update_helper(const AppPaths& paths, const QString& package);

class UpdateFlow : public QObject {
    Q_OBJECT

public:
    // `publishing_busy` tells whether a job runs, waits or is about to be started.
    UpdateFlow(AppPaths paths, const net::HttpClient& http, Prompts& prompts, std::function<bool()> publishing_busy);

    // Why the update configuration cannot be used; empty when it can. Every check then fails with it.
    const QString& configuration_error() const { return configuration_error_; }

    // Shortly after the start, when the configuration allows it.
    void schedule_automatic_check();
    void start_update_check(bool manual = true);
    void shut_down();

    const QString& status() const { return status_; }
    // While it is, "检查更新" is disabled.
    bool busy() const { return check_.running() || download_.running(); }

signals:
    void status_changed();
    void log(const QString& message);
    // The update program has started; the window must close.
    void handed_over();

private:
    void set_status(const QString& status);
    void update_check_finished(const std::optional<Release>& release, bool manual);
    void update_check_failed(const QString& error, bool manual);
    bool operator_wants(const Release& release);
    bool refused_for_jobs();
    void download_update_release(const Release& release);
    void update_download_progress(qint64 received, qint64 total);
    void update_download_finished(const QString& package);
    void update_download_failed(const QString& error);

    AppPaths paths_;
    Prompts& prompts_;
    std::function<bool()> publishing_busy_;
    std::optional<IncrementalUpdateClient> update_client_;
    QString configuration_error_;
    QString status_;
    QTimer automatic_check_;
    BackgroundJob check_;
    BackgroundJob download_;
    bool shutting_down_ = false;
};

}  // namespace vantelo::shell
