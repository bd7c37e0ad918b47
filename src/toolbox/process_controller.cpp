#include "toolbox/process_controller.h"

#include "platform/process_table.h"

namespace vantelo::toolbox {
namespace {

constexpr Seconds TERMINATE_GRACE = 2s;

}  // namespace

void ProcessController::bind(const platform::Process& process) {
    const std::lock_guard lock(mutex_);
    process_ = process;
    if (cancelled_) terminate_locked();
}

void ProcessController::clear() {
    const std::lock_guard lock(mutex_);
    process_.reset();
}

bool ProcessController::pause() {
    const std::lock_guard lock(mutex_);
    if (paused_ || !has_running_process()) return false;
    std::vector<platform::ProcessId> tree = platform::descendants_of(process_->id());
    tree.push_back(process_->id());
    paused_ = std::ranges::all_of(tree, platform::suspend_process);
    // Half a tree left suspended would stall the run while the page shows it running.
    if (!paused_) std::ranges::for_each(tree, platform::resume_process);
    return paused_;
}

bool ProcessController::resume() {
    const std::lock_guard lock(mutex_);
    if (!paused_ || !has_running_process() || !platform::resume_process(process_->id())) return false;
    std::ranges::for_each(platform::descendants_of(process_->id()), platform::resume_process);
    paused_ = false;
    return true;
}

void ProcessController::cancel() {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
    paused_ = false;
    terminate_locked();
}

void ProcessController::terminate_locked() {
    if (has_running_process() && !platform::end_process_tree(process_->id(), TERMINATE_GRACE)) process_->kill();
}

}  // namespace vantelo::toolbox
