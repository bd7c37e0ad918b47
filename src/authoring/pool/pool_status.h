// The publishing state of each row of the task pool.
#pragma once

#include <map>

#include "authoring/pool/pool_rows.h"

namespace vantelo::authoring {

enum class PoolState { Waiting, Publishing, Published, Failed };
QString pool_state_text(PoolState state);

struct PoolStatus {
    PoolState state = PoolState::Waiting;
    // The newest record of the row and its account; empty when there is none.
    PublishRecord record;

    bool operator==(const PoolStatus&) const = default;
};

// By row id.
using PoolStatuses = std::map<int, PoolStatus>;

// `publishing_ids` are the rows that workers are publishing right now.
PoolStatuses task_pool_statuses(const TaskRows& rows, const PoolHistory& history, const std::set<int>& publishing_ids);
QString task_pool_summary(const PoolStatuses& statuses);

}  // namespace vantelo::authoring
