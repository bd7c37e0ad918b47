// Classifies the failure texts of publishing by the words that they contain, and explains them to the operator.
#pragma once

#include <QString>

#include "store/rules/page_analysis.h"

namespace vantelo {

struct FailureReport {
    QString stage;
    QString reason;
    QString advice;

    bool operator==(const FailureReport&) const = default;
};

bool browser_connection_lost(const QString& detail);
// What a browser's network error code such as "net::ERR_CONNECTION_REFUSED" means, as a short Chinese phrase.
QString network_error_phrase(const QString& code);
// A location failure that is known to come before the publish click, so the row may be tried once more.
bool retryable_pre_submit_failure(const QString& detail);
// The cover editor stayed unusable, and the account's later rows must wait.
bool cover_failure_requires_account_hold(const QString& detail);
bool is_copywriting_pre_submit_failure(const QString& detail);

// `mount_type` is the row's mount-type cell, when the failure belongs to a row.
FailureReport explain_publish_failure(const QString& detail, const QString& mount_type = {});

// For a submission that the works list did not confirm; `current_label` is its newest work.
FailureReport build_submission_failure_report(const SubmissionEvidence& evidence, const QString& current_label,
                                              const QString& media_path);

}  // namespace vantelo
