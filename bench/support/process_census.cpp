#include "support/process_census.h"

#include <unistd.h>

#include "base/error.h"
#include "base/text.h"
#include "platform/files.h"
#include "support/bench.h"

namespace vantelo::bench {
namespace {

double sum(const std::map<platform::ProcessId, double>& values) {
    double total = 0;
    for (const auto& [id, value] : values) total += value;
    return total;
}

}  // namespace

double cpu_seconds(platform::ProcessId id) try {
    const QByteArray stat = platform::read_file(fmt("/proc/{}/stat", id));
    // The name in brackets may hold blanks; the fields after it start with the state, the third field of the line.
    const QByteArrayList fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    constexpr int UTIME = 14 - 3;
    constexpr int STIME = 15 - 3;
    return (fields.value(UTIME).toDouble() + fields.value(STIME).toDouble()) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
} catch (const Error&) {
    return 0;
}

ProcessCensus::ProcessCensus(std::function<CensusProcesses()> list)
    : list_(std::move(list)), thread_([this](const std::stop_token& stop) {
          while (!stop.stop_requested()) {
              sample();
              std::this_thread::sleep_for(250ms);
          }
      }) {}

ProcessCensus::~ProcessCensus() {
    thread_.request_stop();
    thread_.join();
}

void ProcessCensus::sample() {
    const CensusProcesses processes = list_();
    double own_memory = 0;
    for (const platform::ProcessId id : processes.own) {
        try {
            own_memory += proportional_memory_mb(id);
        } catch (const Error&) {
            // It has just ended.
        }
    }
    const std::lock_guard lock(mutex_);
    for (const platform::ProcessId id : processes.own) own_cpu_[id] = std::max(own_cpu_[id], cpu_seconds(id));
    for (const platform::ProcessId id : processes.browsers)
        browser_cpu_[id] = std::max(browser_cpu_[id], cpu_seconds(id));
    figures_.peak_own_memory_mb = std::max(figures_.peak_own_memory_mb, own_memory);
    figures_.peak_browsers = std::max(figures_.peak_browsers, static_cast<int>(processes.browsers.size()));
    figures_.own_cpu_seconds = sum(own_cpu_);
    figures_.browser_cpu_seconds = sum(browser_cpu_);
    figures_.wall_seconds = stopwatch_.elapsed() / 1s;
}

ProcessCensus::Figures ProcessCensus::figures() const {
    const std::lock_guard lock(mutex_);
    return figures_;
}

}  // namespace vantelo::bench
