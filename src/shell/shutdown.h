// What has to happen, and in which order, when the window closes.
#pragma once

#include <functional>
#include <map>

#include "base/background_job.h"

namespace vantelo::shell {

enum class ShutdownStage {
    // Nothing new begins.
    Timers,
    // Update checks, downloads, tests of the settings and the like.
    BackgroundWork,
    // Violation scans and delete retries, which drive browsers.
    Scans,
    Publishing,
    // Work that needs all of the above to have ended.
    Last,
};

class Shutdown {
public:
    // Steps of one stage run in the order in which they were added.
    void add(ShutdownStage stage, std::function<void()> step) { steps_.emplace(stage, std::move(step)); }
    // Runs every step once, also those after one that fails, and then throws the first failure.
    void run();

private:
    std::multimap<ShutdownStage, std::function<void()>> steps_;
};

// The usual body of a step: asks the job to stop and gives it six seconds.
void stop_for_shutdown(const BackgroundJob& job);

}  // namespace vantelo::shell
