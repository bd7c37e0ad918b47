#include "authoring/pool/pool_status.h"

#include <algorithm>

#include "base/text.h"

namespace vantelo::authoring {
namespace {

// A record outranks the worker: a row that is tried again stays failed until the new attempt has its own record.
PoolStatus task_pool_status(const PublishRecord& record, bool completed, bool publishing) {
    const QString outcome = trim(record.status);
    if (outcome == RECORD_STATUS_FAILED) return {PoolState::Failed, record};
    if (outcome == RECORD_STATUS_SUCCESS || completed) return {PoolState::Published, record};
    return {publishing ? PoolState::Publishing : PoolState::Waiting, record};
}

}  // namespace

QString pool_state_text(PoolState state) {
    constexpr std::array TEXTS{"待发布", "发布中", "发布完成", "发布异常"};
    return TEXTS[static_cast<size_t>(state)];
}

PoolStatuses task_pool_statuses(const TaskRows& rows, const PoolHistory& history, const std::set<int>& publishing_ids) {
    std::map<std::pair<int, QString>, PublishRecord> newest;
    for (const PublishRecord& record : history.latest_records) {
        newest[{record.row_index, trim(record.account_name)}] = record;
    }
    PoolStatuses statuses;
    for (const TaskRow& row : rows) {
        statuses[row.index] =
            task_pool_status(newest[{row.index, row.account()}], history.progress.completed.contains(row.index),
                             publishing_ids.contains(row.index));
    }
    return statuses;
}

QString task_pool_summary(const PoolStatuses& statuses) {
    const auto count = [&](PoolState state) {
        return std::ranges::count_if(statuses, [&](const auto& entry) { return entry.second.state == state; });
    };
    const auto published = count(PoolState::Published);
    const auto failed = count(PoolState::Failed);
    const auto total = std::ssize(statuses);
    return fmt("总进度：{} / {}　完成 {}　异常 {}　待发布 {}", published + failed, total, published, failed,
               total - published - failed);
}

}  // namespace vantelo::authoring
