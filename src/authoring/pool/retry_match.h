// Finds the task row that a failed publish record was made from.
#pragma once

#include <QHash>
#include <optional>

#include "store/records/publish_record.h"
#include "store/task_row.h"

namespace vantelo::authoring {

// The forms in which account names and media paths are compared. Neither is ever stored.
QString retry_identity_text(const QString& account_name);
QString retry_media_key(const QString& media_path);

// Made once for all the failures of a workbook.
class RetryRowMatcher {
public:
    // The rows as the workbook has them now, and those of its task-pool snapshot, which take precedence.
    RetryRowMatcher(const TaskRows& current_rows, const TaskRows& stored_rows);

    // The account's row with the record's id and media, or else its first row with that media.
    std::optional<TaskRow> resolve_retry_failure_row(const PublishRecord& record) const;

private:
    struct Candidate {
        TaskRow row;
        QString media_key;
    };

    QHash<QString, std::vector<Candidate>> candidates_by_account_;
};

}  // namespace vantelo::authoring
