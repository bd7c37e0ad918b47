// Turns a workbook, or some failed rows of one, into queued jobs.
#pragma once

#include "shell/dispatch/dispatcher.h"
#include "store/records/publish_record_store.h"

namespace vantelo::shell {

// The settings page keeps these equal to its controls; a start takes them as they stand and stores the first two.
struct RunOptions {
    int max_workers = MAX_WORKERS_LIMIT;
    bool headless = true;
    // The safety test: open the upload page and publish nothing.
    bool dry_run = false;
};

struct AccountTaskRequest {
    QString task_path;
    Account account;
    bool headless = true;
    bool dry_run = false;
    // Empty: the workbook's batch.
    QString logical_task_id;
    // For a retry, the rows to retry are enough.
    std::shared_ptr<const TaskRows> task_rows;
    std::optional<publishing::RowIds> retry_row_indices;
};

// A run gives the task's title to the group-buy rows that have none.
void fill_groupbuy_titles(TaskRows& rows, const QString& title);

class TaskStarter {
public:
    TaskStarter(DispatchContext context, const PublishRecordStore& records, Dispatcher& dispatcher,
                const ResourceGuard& guard, const MaintenanceHold& maintenance, const RunOptions& options)
        : context_(context),
          records_(records),
          dispatcher_(dispatcher),
          guard_(guard),
          maintenance_(maintenance),
          options_(options) {}

    // Reads the workbook, and asks before a real run. Every refusal is shown to the operator.
    void execute_task_file(const QString& task_path);
    // For a start that has been confirmed, and whose rows have been read.
    void execute_confirmed_task(const QString& task_path, TaskRows rows, bool dry_run);

    // False when the job is already there, has nothing to publish or is at its daily limit.
    bool enqueue_account_task(const AccountTaskRequest& request);

private:
    struct Task;

    Task describe_task(const QString& task_path) const;
    std::optional<TaskRows> read_rows(const QString& task_path) const;
    std::optional<std::vector<Account>> startable_accounts(const Task& task, const TaskRows& rows) const;
    bool refuse_if_active(const Task& task, const std::vector<Account>& accounts) const;
    bool confirm_real_run(const Task& task, const std::vector<Account>& accounts) const;
    void queue_accounts(const Task& task, const std::vector<Account>& accounts, TaskRows rows, bool dry_run);
    bool enqueue(const Task& task, const AccountTaskRequest& request, publishing::RowIds own_rows);
    bool has_work_today(const JobKey& key, JobContext& job);

    DispatchContext context_;
    const PublishRecordStore& records_;
    Dispatcher& dispatcher_;
    const ResourceGuard& guard_;
    const MaintenanceHold& maintenance_;
    const RunOptions& options_;
};

}  // namespace vantelo::shell
