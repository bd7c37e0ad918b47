// A WebSocket client for text messages that never blocks longer than it is told to. One thread at a time.
#pragma once

#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include "base/event.h"

namespace vantelo::browser {

class WebSocket {
public:
    // Only starts to connect; messages wait until that is done. It sends no Origin, which Chrome would refuse.
    explicit WebSocket(const QUrl& url);
    ~WebSocket();

    void send(std::string message);
    std::optional<std::string> receive(Seconds limit);

    void close();
    // It failed or was closed, and all that had arrived is read.
    bool ended() const;

private:
    class Stream;
    std::unique_ptr<Stream> stream_;
};

}  // namespace vantelo::browser
