// Clocks for tests.
#pragma once

#include <atomic>
#include <functional>

#include "base/clock.h"

namespace vantelo::test {

// Stands still until it is advanced or somebody waits on it; a wait takes no real time.
class TestClock final : public Clock {
public:
    explicit TestClock(const QDateTime& start = QDateTime(QDate(2026, 3, 10), QTime(9, 0)))
        : start_(static_cast<double>(start.toMSecsSinceEpoch()) / 1000) {}

    double epoch() const override { return start_ + monotonic().count(); }
    Seconds monotonic() const override { return std::chrono::microseconds(elapsed_); }

    bool wait(const Event& event, Seconds limit) override {
        if (event.is_set()) return true;
        advance(std::max<Seconds>(limit, 0s));
        if (on_wait) on_wait(limit);
        return event.is_set();
    }

    void advance(Seconds duration) { elapsed_ += std::chrono::ceil<std::chrono::microseconds>(duration).count(); }

    // Runs after each wait has moved the time on: the place to make something happen meanwhile.
    std::function<void(Seconds waited)> on_wait;

private:
    double start_;
    std::atomic<qint64> elapsed_ = 0;
};

// For tests against real programs. Each wait is `factor` times shorter and the rest of it is skipped, while the time
// between waits passes as it really does. So a slow machine does not make the limits expire any sooner.
class FastClock final : public Clock {
public:
    explicit FastClock(double factor) : factor_(factor) {}

    double epoch() const override { return system_clock().epoch() + skipped_; }
    Seconds monotonic() const override { return system_clock().monotonic() + Seconds(skipped_); }

    bool wait(const Event& event, Seconds limit) override {
        if (event.wait(limit / factor_)) return true;
        skipped_ += std::max(0.0, (limit - limit / factor_).count());
        return false;
    }

private:
    double factor_;
    std::atomic<double> skipped_ = 0;
};

}  // namespace vantelo::test
