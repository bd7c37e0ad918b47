#include "browser/limits.h"

#include <utility>

namespace vantelo::browser {

Pacer::Rules Pacer::rules() const {
    const std::lock_guard lock(mutex_);
    return rules_;
}

void Pacer::check() const {
    const Rules now = rules();
    if (now.stop.stop_requested()) throw StopRequested();
    if (now.deadline && now.deadline->expired()) throw DeadlineExceeded(now.limit);
}

void Pacer::pause(Seconds duration) const {
    check();
    const Rules now = rules();
    const bool cut_short = now.deadline && now.deadline->remaining() <= duration;
    clock_.sleep(cut_short ? now.deadline->remaining() : std::max<Seconds>(duration, 0s), now.stop);
    check();
    if (cut_short) throw DeadlineExceeded(now.limit);
}

PacerScope PacerScope::deadline(Pacer& pacer, Seconds limit) {
    Pacer::Rules rules = pacer.rules();
    if (!rules.deadline || limit < rules.deadline->remaining()) {
        rules.deadline.emplace(pacer.clock(), limit);
        rules.limit = limit;
    }
    return {pacer, std::move(rules)};
}

PacerScope PacerScope::stop(Pacer& pacer, StopToken stop) {
    Pacer::Rules rules = pacer.rules();
    rules.stop = std::move(stop);
    return {pacer, std::move(rules)};
}

PacerScope PacerScope::uninterrupted(Pacer& pacer) {
    return {pacer, {}};
}

PacerScope::PacerScope(Pacer& pacer, Pacer::Rules rules) : pacer_(pacer) {
    const std::lock_guard lock(pacer_.mutex_);
    outer_ = std::exchange(pacer_.rules_, std::move(rules));
}

PacerScope::~PacerScope() {
    const std::lock_guard lock(pacer_.mutex_);
    pacer_.rules_ = std::move(outer_);
}

}  // namespace vantelo::browser
