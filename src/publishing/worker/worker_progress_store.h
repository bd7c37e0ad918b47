// Takes the place of the configuration store inside a worker. It saves nothing: every change becomes an event.
#pragma once

#include <functional>
#include <mutex>

#include "publishing/worker/protocol.h"

namespace vantelo::publishing {

// Called from the run's thread and from its cookie backup's.
using EventSink = std::function<void(const WorkerEvent&)>;

class WorkerProgressStore {
public:
    // The job must outlive it.
    WorkerProgressStore(const AccountJob& job, EventSink sink);

    // Any thread may call these four.
    void send(const WorkerEvent& event) const { sink_(event); }
    void worker_log(const QString& message) const;
    Account account() const;
    void upsert_account(const std::function<void(Account&)>& change);

    void set_task_progress(const RowIds& completed, int total);
    void set_task_row_runtime_status(int row_index, RowState status) const;
    std::optional<PoiItem> poi_by_id(const QString& poi_id) const;

private:
    const AccountJob& job_;
    EventSink sink_;
    RowIds reported_;
    mutable std::mutex mutex_;
    Account account_;
};

}  // namespace vantelo::publishing
