// A chat-completion service that writes as many captions as the prompt asks for. The API key picks its behaviour:
// "bad" is refused with 401, "stall" is never answered, "short" gets one caption too few, and any other works. With a
// state file it keeps its port and the requests from one start to the next.
#pragma once

#include <mutex>
#include <vector>

#include "base/event.h"
#include "standin/saved_state.h"
#include "support/http_server.h"

namespace vantelo::test {

class ChatService {
public:
    explicit ChatService(const QString& state_file = {});
    ~ChatService();

    QString api_base() const { return server_.url("/v1"); }
    // The request bodies, in the order of their arrival.
    std::vector<Json> requests() const;

    // Answers wait while this is clear. It starts set.
    LocalEvent open;

private:
    void answer(const httplib::Request& request, httplib::Response& response);
    // Under the lock.
    void save() const;

    mutable std::mutex mutex_;
    std::vector<Json> requests_;
    SavedState state_;
    LocalEvent closing_;
    HttpServer server_;
};

}  // namespace vantelo::test
