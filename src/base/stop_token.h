// The cooperative request to stop. Copies share one request, and any thread may use them.
#pragma once

#include <memory>

#include "base/event.h"

namespace vantelo {

class StopToken {
public:
    // A fresh request that nobody has made yet.
    StopToken();
    // A request that is made by setting `event`, for instance from another process.
    explicit StopToken(std::shared_ptr<Event> event);

    // A token that stops with this one, and can also be stopped alone.
    StopToken child() const;

    void request_stop() const { event_->set(); }
    bool stop_requested() const { return event_->is_set(); }
    // Throws StoppedError.
    void throw_if_stopped() const;

    const Event& event() const { return *event_; }

private:
    std::shared_ptr<Event> event_;
};

}  // namespace vantelo
