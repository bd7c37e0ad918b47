#include "base/stop_token.h"

#include "base/error.h"

namespace vantelo {
namespace {

// Set when its own flag or its parent is. The parent may live in another process, so it is polled.
class ChildEvent final : public Event {
public:
    explicit ChildEvent(std::shared_ptr<Event> parent) : parent_(std::move(parent)) {}

    void set() override { own_.set(); }
    void clear() override { own_.clear(); }
    bool is_set() const override { return own_.is_set() || parent_->is_set(); }

    bool wait(Seconds limit) const override {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!is_set()) {
            const Seconds left = end - std::chrono::steady_clock::now();
            if (left <= 0s) return false;
            own_.wait(std::min<Seconds>(left, 20ms));
        }
        return true;
    }

private:
    std::shared_ptr<Event> parent_;
    LocalEvent own_;
};

}  // namespace

StopToken::StopToken() : event_(std::make_shared<LocalEvent>()) {}

StopToken::StopToken(std::shared_ptr<Event> event) : event_(std::move(event)) {}

StopToken StopToken::child() const {
    return StopToken(std::make_shared<ChildEvent>(event_));
}

void StopToken::throw_if_stopped() const {
    if (stop_requested()) throw StoppedError();
}

}  // namespace vantelo
