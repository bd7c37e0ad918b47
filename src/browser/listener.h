// Captures the responses that a page receives.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "base/event.h"

namespace vantelo::browser {

class Session;

struct CapturedResponse {
    QString url;
    QString method;
    int status = 0;
    // Empty when the browser no longer has it.
    QByteArray body;
};

// Made by Page::listen. It sees the requests that start after that, until it is stopped or destroyed.
class ResponseListener {
public:
    ResponseListener(std::shared_ptr<Session> session, const QString& url_part, const QString& method);
    ResponseListener(ResponseListener&&) noexcept;
    ResponseListener& operator=(ResponseListener&&) noexcept;
    ~ResponseListener();

    // The next response in the order of completion; nothing when `limit` passes. Failed requests are left out.
    std::optional<CapturedResponse> next(Seconds limit);
    // Never throws.
    void stop();

private:
    class Capture;
    std::unique_ptr<Capture> capture_;
};

}  // namespace vantelo::browser
