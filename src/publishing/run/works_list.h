// Proves a submission by the first work of the account's works list. The upload page alone is never trusted.
#pragma once

#include <functional>

#include "publishing/run/run_context.h"
#include "store/rules/work_marker.h"

namespace vantelo::publishing {

// After an outcome that nothing vouches for, and after one that the page called a success.
inline constexpr Seconds SHORT_WORKS_CHECK = 20s;
inline constexpr Seconds LONG_WORKS_CHECK = 45s;

struct WorksCheck {
    bool confirmed = false;
    // The last one read; empty when none was.
    WorksSnapshot snapshot;
};

// Its checks let CreatorLoginRequired and BrowserConnectionLost through, and try again after any other failure.
class WorksList {
public:
    // `previous_marker` is the work confirmed last, which can confirm nothing more.
    WorksList(const RunContext& run, QString previous_marker, StopToken stop)
        : run_(run), previous_marker_(std::move(previous_marker)), stop_(std::move(stop)) {}

    // A new work confirms the row only when its listed title can be the row's description.
    WorksCheck verify_recent_creator_work(const CurrentRow& row, Seconds limit) const;
    // Whether a work found is the one that a look is for.
    using WorkWanted = std::function<bool(const WorksSnapshot&)>;
    // One look, once the list has been drawn and held still. A work that `wanted` does not accept, read before the
    // next look would have been due, is read again then. Nothing when the list cannot be read.
    std::optional<WorksSnapshot> try_snapshot(Seconds limit, const WorkWanted& wanted = {}) const;
    // One look by the rules of verify_recent_creator_work: the work, when it confirms the row.
    std::optional<WorksSnapshot> find_once(const CurrentRow& row, Seconds limit) const;
    // Whether a work that a card showed as "{date}|{title}" is the row's post, by the same rules: its title and a time
    // not before the attempt began.
    bool is_row_work(const QString& label, const CurrentRow& row) const;

private:
    static bool shows_row(const WorksSnapshot& snapshot, const CurrentRow& row);
    bool is_recent(const WorksSnapshot& snapshot, const CurrentRow& row) const;
    bool confirms(const WorksSnapshot& snapshot, const CurrentRow& row) const;
    WorksSnapshot load_creator_work_snapshot(Seconds limit, const WorkWanted& wanted) const;
    WorksSnapshot looked_again(WorksSnapshot early, const Deadline& next_look) const;
    std::optional<WorksPage> read_list(Seconds settle) const;

    const RunContext& run_;
    QString previous_marker_;
    StopToken stop_;
};

}  // namespace vantelo::publishing
