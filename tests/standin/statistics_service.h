// An HTTPS statistics service that binds whoever has the password "secret", and records the events that it accepts.
// With a state file it keeps its port, which the binding names, and the events from one start to the next.
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "standin/saved_state.h"
#include "support/http_server.h"

namespace vantelo::test {

class StatisticsService {
public:
    struct Event {
        QString path;
        Json body;
    };

    explicit StatisticsService(HttpServer::Scheme scheme = HttpServer::Scheme::Https, const QString& state_file = {});

    QString url() const { return server_.url(); }
    // By idempotency key.
    std::map<QString, Event> events() const;

    static constexpr const char* TOKEN = "statistics-token";
    // What events are answered with: 401 says that the token has expired, and 307 redirects to this service.
    std::atomic<int> status = 200;
    std::atomic<int> requests = 0;
    // Off, it only counts.
    std::atomic<bool> recording = true;

private:
    void take_event(const httplib::Request& request, httplib::Response& response);
    void bind(const httplib::Request& request, httplib::Response& response) const;
    // Under the lock.
    void save() const;

    mutable std::mutex mutex_;
    std::map<QString, Event> events_;
    SavedState state_;
    HttpServer server_;
};

}  // namespace vantelo::test
