// A chat-completion service that writes as many captions as the prompt asks for. The API key picks its behaviour:
// "bad" is refused with 401, "stall" is never answered, "short" gets one caption too few, and any other works.
#pragma once

#include <mutex>
#include <vector>

#include "base/event.h"
#include "support/http_server.h"

namespace vantelo::test {

class ChatService {
public:
    ChatService();
    ~ChatService();

    QString api_base() const { return server_.url("/v1"); }
    // The request bodies, in the order of their arrival.
    std::vector<Json> requests() const;

    // Answers wait while this is clear. It starts set.
    LocalEvent open;

private:
    void answer(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    std::vector<Json> requests_;
    LocalEvent closing_;
    HttpServer server_;
};

}  // namespace vantelo::test
