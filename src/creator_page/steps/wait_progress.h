// Paces and words the progress lines of a long wait.
#pragma once

#include "base/clock.h"

namespace vantelo::creator_page {

class WaitProgress {
public:
    explicit WaitProgress(const Clock& clock, Seconds interval = 15s, Seconds first = 15s)
        : watch_(clock, FOREVER), interval_(interval), next_(first) {}

    // True at most once in each interval.
    bool line_due() {
        if (watch_.elapsed() < next_) return false;
        next_ = watch_.elapsed() + interval_;
        return true;
    }
    Seconds elapsed() const { return watch_.elapsed(); }

private:
    Deadline watch_;
    Seconds interval_;
    Seconds next_;
};

inline const char* yes_no(bool flag) {
    return flag ? "是" : "否";
}

inline int whole_seconds(Seconds duration) {
    return static_cast<int>(duration.count());
}

}  // namespace vantelo::creator_page
