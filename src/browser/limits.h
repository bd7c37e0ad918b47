// How long things may take: the limits of single calls, and the deadline and stop that lie over all of them.
#pragma once

#include <mutex>
#include <optional>

#include "base/clock.h"
#include "browser/errors.h"

namespace vantelo::browser {

// Waits for the page to change (look-ups, clickability, responses, pauses) run on the Pacer's clock and always make
// at least one attempt. Waits for the browser to answer (scripts, loads, the file chooser) are real time, so a short
// look-up limit never cuts a slow answer off.
struct Timeouts {
    Seconds lookup = 10s;
    Seconds load = 20s;
    // Also the limit of every other single command.
    Seconds script = 10s;
};

// The clock, stop and deadline of one piece of work. Every call on a Browser obeys its Pacer, also in mid-call.
class Pacer {
public:
    explicit Pacer(Clock& clock = system_clock(), StopToken stop = {}) : clock_(clock), rules_{std::move(stop), {}} {}

    Clock& clock() const { return clock_; }

    // All three throw StopRequested or DeadlineExceeded.
    void check() const;
    void pause(Seconds duration) const;
    // Tries at once, then every `interval` until `limit` has passed. Gives the first result that counts as true (a
    // bool, an optional), else the last one. Errors of `attempt` pass through.
    template <typename Attempt>
    auto poll(Seconds limit, Seconds interval, Attempt attempt) const {
        const Deadline deadline(clock_, limit);
        check();
        while (true) {
            auto result = attempt();
            if (result || deadline.expired()) return result;
            pause(std::min(interval, deadline.remaining()));
        }
    }

private:
    friend class PacerScope;
    struct Rules {
        StopToken stop;
        std::optional<Deadline> deadline;
        Seconds limit{};
    };
    Rules rules() const;

    Clock& clock_;
    mutable std::mutex mutex_;
    Rules rules_;
};

// Changes a Pacer until the end of the block. Scopes nest:
//   const auto limited = PacerScope::deadline(page.pacer(), 1800s);
class [[nodiscard]] PacerScope {
public:
    // An outer deadline that ends sooner stays in force.
    static PacerScope deadline(Pacer& pacer, Seconds limit);
    // Obeys `stop` in place of the present one.
    static PacerScope stop(Pacer& pacer, StopToken stop);
    // Lifts the stop and the deadline, for a check or clean-up that must finish. Single calls keep their limits.
    static PacerScope uninterrupted(Pacer& pacer);

    PacerScope(const PacerScope&) = delete;
    PacerScope& operator=(const PacerScope&) = delete;
    ~PacerScope();

private:
    PacerScope(Pacer& pacer, Pacer::Rules rules);

    Pacer& pacer_;
    Pacer::Rules outer_;
};

}  // namespace vantelo::browser
