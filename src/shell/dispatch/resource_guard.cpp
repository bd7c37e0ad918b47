#include "shell/dispatch/resource_guard.h"

#include "base/text.h"
#include "shell/dispatch/job_table.h"

namespace vantelo::shell {
namespace {

constexpr double CPU_PRESSURE_PERCENT = 98;
constexpr Seconds CPU_HOLD = 20s;
// Over a shorter time the counters move by a tick or two, which reads as 0 % or 100 %.
constexpr Seconds SHORTEST_CPU_SAMPLE = 200ms;
constexpr double GIGABYTE = 1 << 30;

}  // namespace

SafeConcurrency ResourceGuard::adaptive_concurrent_accounts() {
    const int configured = max_concurrent_accounts();
    try {
        const QString reason = pressure_reason();
        const int running = static_cast<int>(jobs_.running_tasks().size());
        return {reason.isEmpty() ? configured : std::clamp(running, 1, configured), reason};
    } catch (const Error&) {
        return {configured, {}};
    }
}

QString ResourceGuard::pressure_reason() {
    const platform::MemoryReading memory = readings_.memory();
    const double cpu = cpu_percent();
    const auto reserve = static_cast<qint64>(static_cast<double>(memory.total_bytes) * MIN_FREE_MEMORY_RATIO);
    if (memory.available_bytes <= std::max<qint64>(1, reserve)) {
        return fmt("可用内存已低于总内存的 {}%（当前 {} GB）", fixed(MIN_FREE_MEMORY_RATIO * 100, 1),
                   fixed(static_cast<double>(memory.available_bytes) / GIGABYTE, 2));
    }
    if (cpu_pressure_hold_until_ && clock_.monotonic() < *cpu_pressure_hold_until_) {
        return fmt("CPU 持续高负载保护（当前 {}%），稳定恢复 20 秒后再增加浏览器", fixed(cpu, 0));
    }
    return {};
}

double ResourceGuard::cpu_percent() {
    const Seconds now = clock_.monotonic();
    if (cpu_sample_ && now - cpu_sampled_at_ < SHORTEST_CPU_SAMPLE) return cpu_percent_;

    const platform::CpuTimes sample = readings_.cpu();
    if (cpu_sample_ && sample.total > cpu_sample_->total) {
        cpu_percent_ = 100 * (sample.busy - cpu_sample_->busy) / (sample.total - cpu_sample_->total);
        if (cpu_percent_ >= CPU_PRESSURE_PERCENT) cpu_pressure_hold_until_ = now + CPU_HOLD;
    }
    cpu_sample_ = sample;
    cpu_sampled_at_ = now;
    return cpu_percent_;
}

}  // namespace vantelo::shell
