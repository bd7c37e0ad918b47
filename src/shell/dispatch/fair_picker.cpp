#include "shell/dispatch/fair_picker.h"

#include <QSet>
#include <QStringList>

namespace vantelo::shell {

std::optional<size_t> FairPicker::fair_queue_candidate_index(const std::vector<Candidate>& queue) {
    // A group keeps its place in the ring also while none of its jobs is eligible.
    QStringList ring;
    QSet<QString> seen;
    QHash<QString, size_t> first_eligible;
    for (size_t position = 0; position < queue.size(); ++position) {
        const auto& [group, eligible] = queue[position];
        if (!seen.contains(group)) ring << group;
        seen.insert(group);
        if (eligible && !first_eligible.contains(group)) first_eligible[group] = position;
    }

    const auto served = [this](const QString& group) { return task_group_dispatch_counts_.value(group); };
    const int start = ring.indexOf(last_dispatched_task_group_) + 1;
    std::optional<QString> winner;
    for (int step = 0; step < ring.size(); ++step) {
        const QString& group = ring[(start + step) % ring.size()];
        if (first_eligible.contains(group) && (!winner || served(group) < served(*winner))) winner = group;
    }
    if (!winner) return {};

    ++task_group_dispatch_counts_[*winner];
    last_dispatched_task_group_ = *winner;
    return first_eligible[*winner];
}

}  // namespace vantelo::shell
