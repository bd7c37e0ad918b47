#include "authoring/pool/pool_rows.h"

#include <algorithm>
#include <map>

#include "base/path.h"
#include "base/text.h"
#include "shell/dispatch/task_starter.h"
#include "store/workbook/task_service.h"

namespace vantelo::authoring {
namespace {

// Publishing empties a row in the workbook and leaves it in the snapshot. That is no edit of the operator's.
TaskRows without_emptied_rows(TaskRows stored_rows, const TaskRows& current_rows, const PoolHistory& history) {
    std::set<int> emptied = history.progress.completed;
    for (const PublishRecord& record : history.latest_records) {
        if (record.status == RECORD_STATUS_SUCCESS) emptied.insert(record.row_index);
    }
    for (const TaskRow& row : current_rows) emptied.erase(row.index);
    std::erase_if(stored_rows, [&](const TaskRow& row) { return emptied.contains(row.index); });
    return stored_rows;
}

bool workbook_was_edited(const PoolSource& source, TaskRows current_rows, const TaskRows& stored_rows) {
    TaskRows expected = without_emptied_rows(stored_rows, current_rows, load_task_pool_history(source));
    // Nor is a title that a run filled in and stored in the snapshot an edit.
    if (const auto batch = source.store.task_batch(file_name(source.task_path))) {
        shell::fill_groupbuy_titles(current_rows, trim(batch->settings.groupbuy_title));
        shell::fill_groupbuy_titles(expected, trim(batch->settings.groupbuy_title));
    }
    return task_pool_rows_signature(current_rows) != task_pool_rows_signature(expected);
}

// The snapshot comes last, so that the next import still sees the edit when a step fails.
void begin_revision(const PoolSource& source, const TaskRows& rows) {
    const QString name = file_name(source.task_path);
    const qint64 record_floor = source.records.max_record_id_for_task(source.task_path);
    source.store.with_one_save([&] {
        source.store.reset_task_for_workbook_revision(name, task_rows_total(rows), record_floor);
        source.store.update_task_batch_accounts(name, TaskService::account_names_from_rows(rows));
    });
    source.records.replace_task_rows(source.task_path, rows);
}

std::map<int, const PublishRecord*> newest_record_by_row(const std::vector<PublishRecord>& records) {
    std::map<int, const PublishRecord*> by_row;
    for (const PublishRecord& record : records) {
        const PublishRecord*& newest = by_row[std::max(0, record.row_index)];
        if (!newest || record.id >= newest->id) newest = &record;
    }
    return by_row;
}

TaskRow placeholder_row(int id, const PublishRecord* record) {
    TaskRow row{.index = id};
    if (record) {
        row.set(TaskColumn::Account, record->account_name);
        row.set(TaskColumn::Media, record->media_path);
    }
    row.set(TaskColumn::PublishTime, "立即发布");
    row.set(TaskColumn::MountType, "无");
    return row;
}

}  // namespace

PoolPayload load_task_pool_payload(const PoolSource& source, PoolLoad load, const PoolProgress& report) {
    report(10, "正在读取任务表格");
    TaskRows current_rows = TaskService::read_task(source.task_path);
    report(35, fmt("已读取 {} 条任务，正在核对任务池快照", current_rows.size()));
    const TaskRows stored_rows = source.records.task_rows(source.task_path);

    PoolPayload payload;
    if (stored_rows.empty()) {
        source.records.replace_task_rows(source.task_path, current_rows);
    } else if (load == PoolLoad::Import && workbook_was_edited(source, current_rows, stored_rows)) {
        report(55, "检测到表格变化，正在增量切换当前任务版本");
        begin_revision(source, current_rows);
        payload.changed = true;
    }

    report(70, "正在读取发布进度和异常记录");
    payload.history = load_task_pool_history(source);
    payload.rows = load == PoolLoad::Import ? std::move(current_rows)
                                            : merge_task_pool_rows(current_rows, stored_rows, payload.history);
    report(100, fmt("刷新完成，共 {} 条", payload.rows.size()));
    return payload;
}

PoolHistory load_task_pool_history(const PoolSource& source) {
    const QString name = file_name(source.task_path);
    PoolHistory history{source.store.task_progress_snapshot(name), source.records.latest_for_task(source.task_path)};
    const qint64 record_floor = source.store.task_record_floor(name);
    std::erase_if(history.latest_records, [&](const PublishRecord& record) { return record.id <= record_floor; });
    return history;
}

QByteArray task_pool_rows_signature(const TaskRows& rows) {
    Json signature = Json::array();
    for (const TaskRow& row : rows) {
        const Json stored = row.to_json();
        std::map<std::string, Json> sorted_cells;
        for (const auto& [header, value] : stored.items()) {
            if (!header.starts_with("__")) sorted_cells.emplace(header, value);
        }
        signature.push_back(sorted_cells);
    }
    return dump_json(signature);
}

TaskRows merge_task_pool_rows(const TaskRows& current_rows, const TaskRows& stored_rows, const PoolHistory& history) {
    auto records = newest_record_by_row(history.latest_records);
    const std::set<int>& completed = history.progress.completed;
    const int total =
        std::max({history.progress.total, task_rows_total(current_rows), task_rows_total(stored_rows),
                  records.empty() ? 0 : records.rbegin()->first + 1, completed.empty() ? 0 : *completed.rbegin() + 1});

    std::vector<const TaskRow*> known(total);
    for (const TaskRow& row : stored_rows) known[row.index] = &row;
    for (const TaskRow& row : current_rows) known[row.index] = &row;

    TaskRows rows;
    rows.reserve(total);
    for (int id = 0; id < total; ++id) rows.push_back(known[id] ? *known[id] : placeholder_row(id, records[id]));
    return rows;
}

}  // namespace vantelo::authoring
