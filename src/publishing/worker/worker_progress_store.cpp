#include "publishing/worker/worker_progress_store.h"

#include "base/path.h"
#include "base/text.h"

namespace vantelo::publishing {

WorkerProgressStore::WorkerProgressStore(const AccountJob& job, EventSink sink)
    : job_(job), sink_(std::move(sink)), reported_(job.completed), account_(job.account) {}

void WorkerProgressStore::worker_log(const QString& message) const {
    const std::lock_guard lock(mutex_);
    send(LogEvent{message});
    if (message.contains(LOG_UPLOAD_PAGE_OPENED)) send(BrowserReadyEvent{});
}

Account WorkerProgressStore::account() const {
    const std::lock_guard lock(mutex_);
    return account_;
}

void WorkerProgressStore::upsert_account(const std::function<void(Account&)>& change) {
    const std::lock_guard lock(mutex_);
    change(account_);
    send(AccountUpdateEvent{account_});
}

void WorkerProgressStore::set_task_progress(const RowIds& completed, int total) {
    const auto added = std::ranges::count_if(completed, [this](int id) { return !reported_.contains(id); });
    reported_ = completed;
    send(ProgressEvent{file_name(job_.task_path), completed, total, static_cast<int>(added), job_.account.name});
}

void WorkerProgressStore::set_task_row_runtime_status(int row_index, RowState status) const {
    send(RowStatusEvent{file_name(job_.task_path), job_.account.name, row_index, status});
}

std::optional<PoiItem> WorkerProgressStore::poi_by_id(const QString& poi_id) const {
    const auto item =
        std::ranges::find(job_.poi_library, trim(poi_id), [](const PoiItem& saved) { return trim(saved.poi_id); });
    return item == job_.poi_library.end() ? std::nullopt : std::optional(*item);
}

}  // namespace vantelo::publishing
