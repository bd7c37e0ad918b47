// Settles a row after its attempts or an error: writes its record and tells the run how to go on.
// A row that has used its publish click ends confirmed or "待确认", so that nothing sends it again by itself. The one
// exception is the platform's own word that the day's limit refused the post.
#pragma once

#include "publishing/run/row_attempts.h"
#include "publishing/run/run_ledger.h"

namespace vantelo::publishing {

enum class NextStep { NextRow, RebuildBrowser, EndLoop };

// The work that confirms the row, or else the way on.
using RowOutcome = std::variant<WorksSnapshot, NextStep>;

class RowSettlement {
public:
    RowSettlement(const RunContext& run, RunLedger& ledger, const CurrentRow& row)
        : run_(run), ledger_(ledger), row_(row) {}

    // Throws what a works-list check throws, having recorded nothing; that goes to settle_error.
    RowOutcome settle(const AttemptsReport& report);
    RowOutcome settle_error(const std::exception& error);

private:
    RowOutcome confirm_submission();
    NextStep settle_unlisted(const SubmissionEvidence& evidence, const QString& newest_label);
    RowOutcome settle_stop(const QString& not_counted_as);
    std::optional<WorksSnapshot> check_despite_stop();

    NextStep settle_platform_limit(const QString& marker);
    NextStep settle_lost_login(const QString& message, bool found_by_routine);
    NextStep settle_verification_timeout();
    NextStep settle_disconnection(const AttemptVerdict& verdict);
    NextStep settle_lost_connection(const QString& error);
    NextStep leave_pending_after_disconnection();
    NextStep settle_unconfirmed(const QString& detail);
    NextStep settle_unrecorded_click();
    NextStep settle_failed_step(const AttemptVerdict& verdict);
    NextStep settle_refusal(const QString& detail);
    NextStep hold_task(TaskHoldReason reason, const QString& message);

    // Counts, records and logs the failure.
    void fail(const QString& headline, const QString& detail, const QString& status);
    bool clicked() const { return run_.publish_clicked(row_); }
    // Adds, after the click, that the post may be on the account.
    FailureReport after_click(FailureReport report) const {
        if (clicked()) report.advice += UNCONFIRMED_POST_ADVICE;
        return report;
    }
    const QString& failure_status() const { return clicked() ? RECORD_STATUS_UNCONFIRMED : RECORD_STATUS_FAILED; }
    WorksList works_list(const StopToken& stop) const { return {run_, ledger_.result().last_confirmed_marker, stop}; }

    const RunContext& run_;
    RunLedger& ledger_;
    const CurrentRow& row_;
};

}  // namespace vantelo::publishing
