// Reads one workbook for the task pool and reconciles it with its snapshot and its publish records.
#pragma once

#include <functional>

#include "store/config/json_store.h"
#include "store/records/publish_record_store.h"

namespace vantelo::authoring {

struct PoolSource {
    QString task_path;
    JsonStore& store;
    PublishRecordStore& records;
};

// What the rows' states are made from.
struct PoolHistory {
    TaskProgress progress;
    // The newest of each account and row, without those of earlier revisions of the workbook.
    std::vector<PublishRecord> latest_records;
};

struct PoolPayload {
    TaskRows rows;
    PoolHistory history;
    // An import found the workbook edited and reset the task.
    bool changed = false;
};

enum class PoolLoad {
    // Every row that the task ever had, also the published ones that are emptied in the workbook.
    Show,
    // The workbook as it is now. An edited one begins a new revision of the task.
    Import,
};

using PoolProgress = std::function<void(int percent, const QString& text)>;

// Both are for any thread and throw Error. The history never opens the workbook.
PoolPayload load_task_pool_payload(const PoolSource& source, PoolLoad load, const PoolProgress& report);
PoolHistory load_task_pool_history(const PoolSource& source);

// Equal for two lists with the same cells, whatever their row ids. A time equals its text.
QByteArray task_pool_rows_signature(const TaskRows& rows);

// One row for each id, in order: the workbook's, else the snapshot's, else a placeholder from the row's record.
TaskRows merge_task_pool_rows(const TaskRows& current_rows, const TaskRows& stored_rows, const PoolHistory& history);

}  // namespace vantelo::authoring
