#include "shell/dispatch/maintenance_hold.h"

namespace vantelo::shell {

bool MaintenanceHold::browsers_free() const {
    return context_.jobs.running_tasks().empty() && pool_.closing_profiles().empty();
}

void MaintenanceHold::raise() {
    raised_ = true;
    for (const auto& [key, job] : context_.jobs.running_tasks()) end_turn_if_parked(job);
    set_queued_states(JobState::Paused);
}

void MaintenanceHold::lower() {
    raised_ = false;
    set_queued_states(JobState::Queued);
    emit lowered();
}

void MaintenanceHold::end_turn_if_parked(const RunningJob& job) const {
    if (raised_ && job.pause_safe && context_.jobs.paused_by_operator(job.key)) job.controller.stop();
}

void MaintenanceHold::announce_if_drained() {
    if (raised_ && browsers_free()) emit drained();
}

void MaintenanceHold::set_queued_states(JobState state) {
    for (const QueuedJob& job : context_.jobs.task_queue()) {
        if (!context_.jobs.paused_by_operator(job.key)) context_.jobs.set_state(job.key, state);
    }
    context_.views.refresh_task_page();
}

}  // namespace vantelo::shell
