// Keeps publishing away from the browsers while other work needs them. Running jobs finish their turn and wait.
#pragma once

#include <QObject>

#include "shell/dispatch/dispatch_context.h"

namespace vantelo::shell {

class MaintenanceHold : public QObject {
    Q_OBJECT

public:
    MaintenanceHold(DispatchContext context, const WorkerPool& pool) : context_(context), pool_(pool) {}

    bool raised() const { return raised_; }
    // No job runs and no publishing browser is still closing.
    bool browsers_free() const;

    // Pauses the queued jobs and starts no more. Both refresh the task page.
    void raise();
    // Lets the jobs go on, except those that the operator paused.
    void lower();

    // A job that the operator paused would keep its browser for ever, so under the hold it ends its turn.
    void end_turn_if_parked(const RunningJob& job) const;
    void announce_if_drained();

signals:
    // On every supervisor pass while the hold is raised and the browsers are free.
    void drained();
    void lowered();

private:
    void set_queued_states(JobState state);

    DispatchContext context_;
    const WorkerPool& pool_;
    bool raised_ = false;
};

}  // namespace vantelo::shell
