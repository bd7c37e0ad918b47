// Dates, waits and deadlines. Code is handed a Clock, so that tests can run a ten-minute wait in milliseconds.
#pragma once

#include <QDateTime>
#include <QString>

#include "base/stop_token.h"

namespace vantelo {

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since 1970.
    virtual double epoch() const = 0;
    // Never runs backwards; only differences have a meaning.
    virtual Seconds monotonic() const = 0;
    // True as soon as `event` is set, false when `limit` has passed.
    virtual bool wait(const Event& event, Seconds limit) = 0;

    // Local time.
    QDateTime now() const;
    QDate today() const { return now().date(); }
    // False when a stop ended the pause.
    bool sleep(Seconds duration, const StopToken& stop = {}) { return !wait(stop.event(), duration); }
};

Clock& system_clock();

class Deadline {
public:
    Deadline(const Clock& clock, Seconds limit) : clock_(&clock), start_(clock.monotonic()), limit_(limit) {}
    // In real time, for waits on the operating system.
    explicit Deadline(Seconds limit) : Deadline(system_clock(), limit) {}

    Seconds elapsed() const { return clock_->monotonic() - start_; }
    Seconds remaining() const { return std::max<Seconds>(limit_ - elapsed(), 0s); }
    bool expired() const { return elapsed() >= limit_; }

private:
    const Clock* clock_;
    Seconds start_;
    Seconds limit_;
};

// "YYYY-MM-DD HH:MM:SS", the form that the databases and logs use.
QString format_timestamp(const QDateTime& time);
// "[HH:MM:SS] " and the message: a line of the run log. It is the line's one time stamp, so messages carry none.
QString run_log_line(const QDateTime& time, const QString& message);

}  // namespace vantelo
