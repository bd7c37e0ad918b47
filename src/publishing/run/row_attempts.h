// Runs the page routine for one row: once, or twice when the first failure is known to precede the publish click.
#pragma once

#include "publishing/run/attempt_verdict.h"
#include "publishing/run/works_list.h"

namespace vantelo::publishing {

// How the last attempt ended. Nothing has been recorded yet.
struct AttemptsReport {
    AttemptVerdict verdict;
    SubmissionEvidence evidence;
    // The row's post, when a look at the works list has already found it.
    std::optional<WorksSnapshot> work = {};
    bool verification_timed_out = false;
};

class RowAttempts {
public:
    RowAttempts(const RunContext& run, CurrentRow& row, const QString& previous_marker)
        : run_(run), row_(row), works_(run, previous_marker, run.stop) {}

    // Throws Error.
    AttemptsReport make();

private:
    void attempt();
    // Each of these is true when it wants a second attempt.
    bool follow_up(bool first);
    bool await_verification(bool first);
    bool consider_retry(bool first) const;

    void resolve_unclear_outcome();
    bool find_in_works_list();
    void explain_failed_step() const;
    void reopen_upload_page() const;

    const RunContext& run_;
    CurrentRow& row_;
    WorksList works_;
    AttemptsReport report_;
};

}  // namespace vantelo::publishing
