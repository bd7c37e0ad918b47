#include "base/event.h"

namespace vantelo {

void LocalEvent::set() {
    const std::lock_guard lock(mutex_);
    set_ = true;
    changed_.notify_all();
}

void LocalEvent::clear() {
    const std::lock_guard lock(mutex_);
    set_ = false;
}

bool LocalEvent::is_set() const {
    const std::lock_guard lock(mutex_);
    return set_;
}

bool LocalEvent::wait(Seconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::min(limit, FOREVER), [this] { return set_; });
}

}  // namespace vantelo
