// Gives the task groups turns: the least served goes first, and equals follow one another round the queue.
#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace vantelo::shell {

class FairPicker {
public:
    struct Candidate {
        QString group;
        bool eligible = false;
    };

    // The position of the pick, which is counted; nothing when no candidate is eligible.
    std::optional<size_t> fair_queue_candidate_index(const std::vector<Candidate>& queue);
    void reset() { *this = {}; }

private:
    QHash<QString, int> task_group_dispatch_counts_;
    QString last_dispatched_task_group_;
};

}  // namespace vantelo::shell
