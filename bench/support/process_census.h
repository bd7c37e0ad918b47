// What a group of processes costs while a run goes on: the proportional memory of our own processes (the window and
// its workers), and the processor time of those and of the browsers that they drive. A thread samples every 250 ms;
// a process that has ended keeps the time that it was last seen with.
#pragma once

#include <map>
#include <mutex>
#include <thread>

#include "base/clock.h"
#include "platform/process.h"

namespace vantelo::bench {

struct CensusProcesses {
    std::vector<platform::ProcessId> own;
    // Every process of every browser tree.
    std::vector<platform::ProcessId> browsers;
};

// Processor time that the kernel has charged to the process itself (user and system), in seconds.
double cpu_seconds(platform::ProcessId id);

class ProcessCensus {
public:
    explicit ProcessCensus(std::function<CensusProcesses()> list);
    ~ProcessCensus();

    struct Figures {
        double peak_own_memory_mb = 0;
        double own_cpu_seconds = 0;
        double browser_cpu_seconds = 0;
        double wall_seconds = 0;
        int peak_browsers = 0;
    };
    Figures figures() const;

private:
    void sample();

    std::function<CensusProcesses()> list_;
    const Deadline stopwatch_{FOREVER};
    mutable std::mutex mutex_;
    Figures figures_;
    std::map<platform::ProcessId, double> own_cpu_;
    std::map<platform::ProcessId, double> browser_cpu_;
    std::jthread thread_;
};

}  // namespace vantelo::bench
