// The longest time for which an event loop did not come round, seen by a timer on its thread.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace vantelo::test {

class StallMeter {
public:
    explicit StallMeter(int beat_milliseconds = 2) {
        since_start_.start();
        since_beat_.start();
        heartbeat_.callOnTimeout([this] {
            const auto gap = static_cast<double>(since_beat_.restart());
            longest = std::max(longest, gap);
            if (gap > LONG) long_ones.emplace_back(since_start_.elapsed() - gap, gap);
        });
        heartbeat_.start(beat_milliseconds);
    }

    // In milliseconds.
    double longest = 0;
    // Those above LONG: when each began, after the meter's start, and how long it was.
    static constexpr double LONG = 50;
    std::vector<std::pair<double, double>> long_ones;

private:
    QElapsedTimer since_start_;
    QElapsedTimer since_beat_;
    QTimer heartbeat_;
};

}  // namespace vantelo::test
