// What the operating system gives Channel: a two-way byte stream to one child process, and events that both see.
#pragma once

#include <memory>

#include "base/event.h"
#include "platform/process.h"

namespace vantelo::platform {

class Link {
public:
    static constexpr int EVENT_COUNT = 4;

    // The parent's side, and the side of a child that start_child started. Both throw IoError.
    static std::unique_ptr<Link> create();
    static std::unique_ptr<Link> from_parent();

    virtual ~Link() = default;
    virtual Process start_child(const ProcessOptions& options) = 0;

    // Each blocks until all bytes have passed, and is false once the stream has ended.
    virtual bool read(char* data, size_t size) = 0;
    virtual bool write(const char* data, size_t size) = 0;
    // Ends the stream, and with it the calls that are blocked on it.
    virtual void shut_down() = 0;

    virtual std::shared_ptr<Event> event(int index) = 0;
};

}  // namespace vantelo::platform
