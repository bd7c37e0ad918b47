// Notices when another program has changed the task workbook while the run goes on, so that the next row is the one
// that the workbook now holds.
#pragma once

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

class WorkbookWatch {
public:
    // The job's rows are the workbook as it is now.
    explicit WorkbookWatch(const RunContext& run) : run_(run), seen_(stamp()) {}

    // The workbook's rows when it has changed since the last look; nothing when it has not, or when it cannot be read
    // just now (another program may be writing it), which is logged. A row whose media stayed keeps what the window
    // added to the job's copy, with the cells that the workbook has now.
    std::optional<TaskRows> changed_rows();

private:
    struct Stamp {
        qint64 modified = 0;
        qint64 size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stamp() const;

    const RunContext& run_;
    std::optional<Stamp> seen_;
};

// What changed among the account's rows still to be published, for the run log; empty when nothing did.
QStringList describe_changes(const TaskRows& before, const TaskRows& after);

}  // namespace vantelo::publishing
