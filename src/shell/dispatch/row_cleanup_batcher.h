// Empties published rows in their workbooks, in batches and off the interface thread.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "base/background_job.h"
#include "shell/run_log.h"
#include "store/records/publish_record_store.h"

namespace vantelo::shell {

inline constexpr size_t TASK_ROW_CLEANUP_BATCH_SIZE = 10;
inline constexpr Seconds TASK_ROW_CLEANUP_MAX_WAIT_SECONDS = 180s;

// A worker stores each request before it reports it, and the request is deleted only after the workbook is saved. So
// whatever is lost from memory is taken up again at the next start.
class RowCleanupBatcher : public QObject {
public:
    // Stored requests are taken up only for workbooks in `task_dir`.
    RowCleanupBatcher(PublishRecordStore& records, RunLog& log, const Clock& clock, QString task_dir)
        : records_(records), log_(log), clock_(clock), task_dir_(std::move(task_dir)) {}
    // Waits for the batch that is being written.
    ~RowCleanupBatcher() override;

    void queue_task_row_cleanup(TaskRowCleanup request);
    // Whatever the size and age of their batches.
    void flush(const QString& task_path);
    void flush_all();
    // The batches that are full or old.
    void flush_stale_task_row_cleanups();
    // Takes the outcome of a finished write and begins the next. For every supervisor pass.
    void drain_task_row_cleanup_results();
    // Calls `before_emptying` once for each workbook of the requests that it took up, before any of them is written,
    // so whatever that saves is on disk before a request is deleted.
    void recover_pending_task_row_cleanups(const std::function<void(const QString&)>& before_emptying = {});
    // For the close: writes all that is stored, and returns when that is done.
    void finish();

    bool writing() const { return !submitted_.empty(); }

private:
    using Requests = std::vector<TaskRowCleanup>;
    struct Bucket {
        Requests items;
        Seconds first_queued_at{};
    };
    struct Batch;

    // Nothing after a failed read.
    Requests collect_stored_requests();
    void collect(TaskRowCleanup request);
    void schedule_task_row_cleanup_flush(const QString& task_path, bool force);
    void schedule_all(bool force);
    void write_next();
    std::shared_ptr<Batch> settle_written_batch();
    void wait_for_writes();

    PublishRecordStore& records_;
    RunLog& log_;
    const Clock& clock_;
    const QString task_dir_;
    // By resolved workbook path.
    std::map<QString, Bucket> buckets_;
    // Workbooks for which a flush was forced while their batch was on its way.
    std::set<QString> force_paths_;
    // Workbooks whose last batch found them held by another program, as the log has said.
    std::set<QString> locked_paths_;
    // The first is being written.
    std::deque<std::shared_ptr<Batch>> submitted_;
    BackgroundJob writer_;
};

}  // namespace vantelo::shell
