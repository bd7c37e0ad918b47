#include "base/clock.h"

#include "base/text.h"

namespace vantelo {
namespace {

class SystemClock final : public Clock {
public:
    double epoch() const override { return Seconds(std::chrono::system_clock::now().time_since_epoch()).count(); }
    Seconds monotonic() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
    bool wait(const Event& event, Seconds limit) override { return event.wait(limit); }
};

}  // namespace

QDateTime Clock::now() const {
    return QDateTime::fromMSecsSinceEpoch(qRound64(epoch() * 1000));
}

Clock& system_clock() {
    // Never destroyed: a background thread may still read it while the program exits.
    static Clock& clock = *new SystemClock;
    return clock;
}

QString format_timestamp(const QDateTime& time) {
    return time.toString("yyyy-MM-dd HH:mm:ss");
}

QString run_log_line(const QDateTime& time, const QString& message) {
    return '[' + time.time().toString(Qt::ISODate) + "] " + single_line(message);
}

}  // namespace vantelo
