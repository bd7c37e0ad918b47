// The three flags with which the window steers a worker's run. Both processes see the same ones.
#pragma once

#include <memory>

#include "platform/channel.h"

namespace vantelo::publishing {

struct RunSignals {
    std::shared_ptr<Event> stop_event = std::make_shared<LocalEvent>();
    std::shared_ptr<Event> pause_event = std::make_shared<LocalEvent>();
    // The operator says that the SMS verification is done.
    std::shared_ptr<Event> verification_event = std::make_shared<LocalEvent>();

    static RunSignals of(const platform::Channel& channel) {
        return {channel.event(0), channel.event(1), channel.event(2)};
    }

    void stop() const {
        stop_event->set();
        pause_event->clear();
    }
    void pause() const { pause_event->set(); }
    void resume() const { pause_event->clear(); }
    void confirm_sms_verification() const { verification_event->set(); }
    // The window's duty before and after each job: a worker leaves the stop flag set, and never clears it.
    void clear() const {
        for (const auto& event : {stop_event, pause_event, verification_event}) event->clear();
    }

    StopToken stop_token() const { return StopToken(stop_event); }
};

}  // namespace vantelo::publishing
