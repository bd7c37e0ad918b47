#include "shell/dispatch/row_cleanup_batcher.h"

#include <QFileInfo>
#include <algorithm>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/pinned_folder.h"
#include "store/workbook/row_clearing.h"

namespace vantelo::shell {
namespace {

bool same_request(const TaskRowCleanup& left, const TaskRowCleanup& right) {
    if (left.id > 0 || right.id > 0) return left.id == right.id;
    return left.row_index == right.row_index && left.account_name == right.account_name &&
           platform::path_key(left.media_path) == platform::path_key(right.media_path);
}

}  // namespace

// The requests of one workbook. The writer owns the other fields until its job has returned.
struct RowCleanupBatcher::Batch {
    QString task_path;
    Requests items;
    // The workbook folder, which the path was found to lie in when the requests were collected.
    QString task_dir;
    bool task_missing = false;
    bool outside = false;
    size_t cleared = 0;
    size_t missing = 0;
    std::optional<QString> error;
    // Another program, as a rule Excel or WPS, holds the workbook.
    bool locked = false;

    void write(PublishRecordStore& records) {
        try {
            clear_in_place();
            std::vector<qint64> ids;
            for (const TaskRowCleanup& item : items) ids.push_back(item.id);
            records.complete_task_row_cleanups(ids);
        } catch (const std::exception& failure) {
            error = first_non_empty({error_message(failure), "未知错误"});
            locked = dynamic_cast<const AccessDeniedError*>(&failure) != nullptr;
        }
    }

    // The folder is held from the workbook folder down, with no link on the way, and the workbook is read and
    // replaced through it: a folder swapped for a link after the check leads the edit nowhere else.
    void clear_in_place() {
        try {
            const platform::PinnedFolder folder(task_dir, parent_path(task_path));
            const QString workbook = folder.path_of(file_name(task_path));
            task_missing = !QFileInfo::exists(workbook);
            if (!task_missing) clear_rows(workbook);
        } catch (const platform::NotConfinedError&) {
            outside = true;
        }
    }

    void clear_rows(const QString& workbook) {
        const RowClearingResult result = clear_task_rows_contents(workbook, items);
        cleared = result.cleared_excel_rows.size();
        missing = result.missing_requests.size();
    }

    QString log_line() const {
        const QString name = file_name(task_path);
        if (locked) {
            return fmt(
                "任务表格后台批量落盘暂未完成：{} 正在 Excel 或 WPS 中打开或尚未完成保存。请先在 Excel 中保存并关闭该"
                "任务表格；已发布行的清理已保留，关闭后自动续处理",
                name);
        }
        if (error) return fmt("任务表格后台批量落盘暂未完成：{}；{}；已保留队列，稍后自动重试", name, *error);
        if (outside) return fmt("已丢弃指向“任务表格目录”以外表格的行清理请求：{}", task_path);
        if (task_missing) return fmt("任务表格已不存在，已撤销 {} 条过期清理请求：{}", items.size(), name);
        return fmt("任务表格后台批量落盘完成：{}；一次保存清理 {} 行{}", name, cleared,
                   missing > 0 ? fmt("，忽略 {} 条已清理或已变更请求", missing) : "");
    }
};

RowCleanupBatcher::~RowCleanupBatcher() {
    if (writing()) writer_.wait(FOREVER);
}

void RowCleanupBatcher::queue_task_row_cleanup(TaskRowCleanup request) {
    if (trim(request.task_path).isEmpty()) return;
    const QString task_path = request.task_path = platform::resolve_path(trim(request.task_path));
    collect(std::move(request));
    if (buckets_[task_path].items.size() >= TASK_ROW_CLEANUP_BATCH_SIZE)
        schedule_task_row_cleanup_flush(task_path, false);
}

void RowCleanupBatcher::flush(const QString& task_path) {
    schedule_task_row_cleanup_flush(platform::resolve_path(task_path), true);
}

void RowCleanupBatcher::flush_all() {
    schedule_all(true);
}

void RowCleanupBatcher::flush_stale_task_row_cleanups() {
    drain_task_row_cleanup_results();
    schedule_all(false);
}

void RowCleanupBatcher::drain_task_row_cleanup_results() {
    if (!writing() || !writer_.wait(0s)) return;
    const std::shared_ptr<Batch> batch = settle_written_batch();
    const bool forced = force_paths_.erase(batch->task_path) > 0;
    schedule_task_row_cleanup_flush(batch->task_path, forced);
}

void RowCleanupBatcher::recover_pending_task_row_cleanups(const std::function<void(const QString&)>& before_emptying) {
    const Requests stored = collect_stored_requests();
    if (stored.empty()) return;
    log_.append_log(fmt("检测到 {} 条已确认发布但尚未落盘的任务行，正在后台批量续处理", stored.size()));
    if (before_emptying) {
        std::set<QString> workbooks;
        for (const TaskRowCleanup& request : stored) workbooks.insert(request.task_path);
        for (const QString& workbook : workbooks) before_emptying(workbook);
    }
    flush_all();
}

void RowCleanupBatcher::finish() {
    wait_for_writes();
    collect_stored_requests();
    flush_all();
    wait_for_writes();
}

RowCleanupBatcher::Requests RowCleanupBatcher::collect_stored_requests() {
    try {
        Requests stored;
        std::vector<qint64> foreign;
        for (TaskRowCleanup& request : records_.pending_task_row_cleanups()) {
            // The database may come from an import or from another hand: a request is kept only when its path,
            // resolved, lies in the workbook folder.
            if (!platform::is_within(request.task_path, task_dir_)) {
                log_.append_log(fmt("已丢弃指向“任务表格目录”以外表格的行清理请求：{}", request.task_path));
                foreign.push_back(request.id);
                continue;
            }
            collect(request);
            stored.push_back(std::move(request));
        }
        if (!foreign.empty()) records_.complete_task_row_cleanups(foreign);
        return stored;
    } catch (const Error& error) {
        log_.append_log(fmt("读取待续处理的任务表格清理队列失败：{}", error.message()));
        return {};
    }
}

void RowCleanupBatcher::collect(TaskRowCleanup request) {
    Requests& items = buckets_.try_emplace(request.task_path, Bucket{{}, clock_.monotonic()}).first->second.items;
    const auto known = std::ranges::find_if(items, [&](const auto& item) { return same_request(item, request); });
    if (known == items.end()) {
        items.push_back(std::move(request));
    } else {
        *known = std::move(request);
    }
}

void RowCleanupBatcher::schedule_task_row_cleanup_flush(const QString& task_path, bool force) {
    const auto bucket = buckets_.find(task_path);
    if (bucket == buckets_.end()) return;
    if (std::ranges::find(submitted_, task_path, &Batch::task_path) != submitted_.end()) {
        if (force) force_paths_.insert(task_path);
        return;
    }
    auto& [items, first_queued_at] = bucket->second;
    const bool due = items.size() >= TASK_ROW_CLEANUP_BATCH_SIZE ||
                     clock_.monotonic() - first_queued_at >= TASK_ROW_CLEANUP_MAX_WAIT_SECONDS;
    if (!force && !due) return;

    submitted_.push_back(std::make_shared<Batch>(Batch{task_path, std::move(items), task_dir_}));
    buckets_.erase(bucket);
    if (submitted_.size() == 1) write_next();
}

void RowCleanupBatcher::schedule_all(bool force) {
    QStringList paths;
    for (const auto& [path, bucket] : buckets_) paths << path;
    for (const QString& path : paths) schedule_task_row_cleanup_flush(path, force);
}

// The outcome is fetched by the next drain rather than reported, which also spaces the retries of a failing batch.
void RowCleanupBatcher::write_next() {
    writer_ = BackgroundJob::start(
        this, [batch = submitted_.front(), &records = records_](const BackgroundJob&) { batch->write(records); }, [] {},
        [](const std::exception&) {});
}

std::shared_ptr<RowCleanupBatcher::Batch> RowCleanupBatcher::settle_written_batch() {
    const std::shared_ptr<Batch> batch = submitted_.front();
    submitted_.pop_front();
    if (writing()) write_next();

    // A workbook left open in Excel fails every retry alike: it is said once, until it has been written or fails
    // otherwise.
    const bool said_before = locked_paths_.contains(batch->task_path);
    if (batch->locked) {
        locked_paths_.insert(batch->task_path);
    } else {
        locked_paths_.erase(batch->task_path);
    }
    if (!(batch->locked && said_before)) log_.append_log(batch->log_line());
    if (batch->error) {
        for (const TaskRowCleanup& item : batch->items) collect(item);
    }
    return batch;
}

void RowCleanupBatcher::wait_for_writes() {
    while (writing() && writer_.wait(FOREVER)) settle_written_batch();
}

}  // namespace vantelo::shell
