// What becomes of a job after a turn that its worker finished.
#pragma once

#include "shell/dispatch/job.h"

namespace vantelo::shell {

struct TurnVerdict {
    // Queued: the job gets another turn. Otherwise its final state.
    JobState state{};
    // To store for the workbook.
    std::optional<TaskError> error;
    // Rows that are neither published nor set aside.
    int remaining = 0;
};

// Also notes in `job` what its next turn has to know. There is no `result` when the workbook has vanished.
TurnVerdict judge_turn(JobContext& job, const std::optional<publishing::RunResult>& result,
                       const publishing::RowIds& completed, std::optional<JobState> stopped_as);

}  // namespace vantelo::shell
