// Sends failed posts again: turns their records back into task rows and queues a job for each workbook and account.
#pragma once

#include <functional>

#include "shell/dispatch/task_starter.h"
#include "store/records/publish_record_store.h"

namespace vantelo::pages {

class FailureRetry {
public:
    // False when the dispatcher refuses the job.
    using Enqueue = std::function<bool(const shell::AccountTaskRequest&)>;

    FailureRetry(shell::DispatchContext context, const PublishRecordStore& records, const shell::RunOptions& options,
                 Enqueue enqueue)
        : context_(context), records_(records), options_(options), enqueue_(std::move(enqueue)) {}

    // Asks first. Without ids it takes every failure that is still its row's latest attempt. True when a job was
    // queued; every refusal is shown to the operator.
    bool retry_failed_publish_records(const std::vector<qint64>& record_ids) const;

private:
    std::vector<PublishRecord> confirmed_failures(const std::vector<qint64>& record_ids) const;

    shell::DispatchContext context_;
    const PublishRecordStore& records_;
    const shell::RunOptions& options_;
    Enqueue enqueue_;
};

}  // namespace vantelo::pages
