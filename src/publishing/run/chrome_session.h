// The account's own Chrome and the page adapter, for the length of one job.
#pragma once

#include "publishing/run/creator_session.h"
#include "publishing/worker/protocol.h"

namespace vantelo::publishing {

class ChromeSession final : public CreatorSession {
public:
    // Starts nothing yet. The job must outlive it.
    ChromeSession(const AccountJob& job, const Endpoints& endpoints, const creator_page::LogLine& log, Clock& clock,
                  const StopToken& stop);
    ~ChromeSession() override { close(); }

    void open(bool headless) override;
    bool headless() const override { return headless_; }
    void rebuild(const std::function<bool()>& enter_logged_in) override;
    void close() override;
    BrowserProcessDiagnostic diagnostic() const override { return launcher_.browser_process_diagnostic(job_.account); }

    void navigate(const QString& url, const StopToken& stop) override;
    PageText read_page() override;
    WorksPage read_works(Seconds settle) override;
    QString title() override;
    std::optional<double> site_epoch() override;
    Json cookies() override;
    void set_cookies(const Json& cookies) override;

    void bind_row(const CurrentRow& row, ClickRecorders recorders) override;
    creator_page::RoutineResult run_routine(const CurrentRow& row) override;
    SubmissionEvidence capture_submission_evidence(const CurrentRow& row) override;
    bool current_media_publish_clicked() const override { return adapter_.current_media_publish_clicked(); }
    QString current_publish_stage() const override { return adapter_.current_publish_stage(); }

private:
    const browser::Page& page() const { return session_.value().page; }
    PageText page_text(const Json& answer) const;

    const AccountJob& job_;
    Clock& clock_;
    PublishingBrowser launcher_;
    creator_page::LegacyAdapter adapter_;
    // It stays after a close, and then answers that the connection is lost.
    std::optional<BrowserSession> session_;
    bool running_ = false;
    bool headless_ = true;
};

}  // namespace vantelo::publishing
