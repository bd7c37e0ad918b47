// Lets the interface thread pause, resume and stop the FFmpeg process tree that a run's own thread is following.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/process.h"

namespace vantelo::toolbox {

// One controller serves one run.
class ProcessController {
public:
    // A process that is bound after a stop is ended at once.
    void bind(const platform::Process& process);
    void clear();

    // True when the tree was suspended, or resumed, by this call.
    bool pause();
    bool resume();
    // Returns when the tree has ended, within about two seconds.
    void cancel();

    bool cancelled() const { return cancelled_; }
    bool paused() const { return paused_; }

private:
    bool has_running_process() const { return process_ && process_->running(); }
    void terminate_locked();

    std::mutex mutex_;
    std::optional<platform::Process> process_;
    std::atomic<bool> cancelled_ = false;
    std::atomic<bool> paused_ = false;
};

}  // namespace vantelo::toolbox
