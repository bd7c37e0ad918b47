// What the one-post routines keep from row to row of an account run.
#pragma once

#include "creator_page/own_text.h"
#include "creator_page/step_context.h"
#include "creator_page/steps/cover_evidence.h"
#include "creator_page/submit_guard.h"
#include "store/rules/page_analysis.h"
#include "store/task_row.h"
#include "store/task_settings.h"

namespace vantelo::creator_page {

struct AdapterOptions {
    LogLine log = [](const QString&) {};
    // The file that error lines are appended to; empty for none.
    QString run_log_path = {};
    StopToken stop = {};
    // Empty: cover failures leave no evidence.
    QString cover_evidence_dir = {};
    Endpoints endpoints = {};
    Random& random = system_random();
};

// One for each account run, used by one thread. Its clock is that of the page's Pacer.
class LegacyAdapter {
public:
    explicit LegacyAdapter(AdapterOptions options);

    // Before each row, in this order. Without settings the previous ones stay.
    void configure_for_row(const TaskRow& row, const std::optional<TaskSettings>& settings = {});
    void set_current_media_identity(const QString& media_path, const QString& digest = {});
    void set_cover_evidence_context(const QString& account, int row_number, const QString& media_name);
    // Writes down the row's publish click before it is made; see SubmitGuard::set_click_recorder.
    void set_click_recorder(std::function<void()> recorder) { guard_.set_click_recorder(std::move(recorder)); }
    void set_click_sent_recorder(std::function<void()> recorder) {
        guard_.set_click_sent_recorder(std::move(recorder));
    }

    // True from just before the click on, also when the click failed.
    bool current_media_publish_clicked() const { return guard_.current_media_publish_clicked(); }
    // Empty until a step of this row names one.
    const QString& current_publish_stage() const { return stage_; }

    // Only reads, also after a stop, and never throws.
    SubmissionEvidence capture_submission_evidence(const browser::Page& page, const QString& media_path) const;
    // Take this out of a page's text before looking there for the site's messages.
    const OwnText& own_text() const { return own_text_; }

    // For the routines.
    StepContext step_context(const browser::Page& page);
    const StopToken& stop() const { return options_.stop; }
    const TaskSettings& task_settings() const { return settings_; }
    const CoverEvidence& cover_evidence() const { return cover_evidence_; }
    SubmitGuard& submit_guard() { return guard_; }

private:
    AdapterOptions options_;
    TaskSettings settings_;
    QString stage_;
    OwnText own_text_;
    SubmitGuard guard_;
    CoverEvidence cover_evidence_;
};

}  // namespace vantelo::creator_page
