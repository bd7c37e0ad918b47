// The DevTools connection to one browser: commands, their answers, and events.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <set>

#include "base/json.h"
#include "browser/limits.h"
#include "browser/protocol/websocket.h"

namespace vantelo::browser {

struct Command {
    std::string method;
    Json parameters = Json::object();
};

// The command named a document that was gone already, so it did not run.
struct ContextGoneError : ContextLostError {};

// It has no thread of its own: whoever waits reads the socket, for all waiters. So nothing can happen in the browser
// on behalf of a caller that has given up. An empty `session` means the browser itself.
class Connection {
public:
    // Runs under the connection's lock, like the condition of `await`; neither may call back into the connection.
    using EventHandler = std::function<void(const std::string& method, const Json& parameters)>;

    Connection(const QUrl& url, const Timeouts& timeouts, std::shared_ptr<Pacer> pacer);

    const QUrl& url() const { return url_; }
    const Timeouts& timeouts() const { return timeouts_; }
    Pacer& pacer() const { return *pacer_; }

    Json call(const std::string& session, Command command, std::optional<Seconds> limit = {});
    // Sends them together, so that no stop can come between a key's press and its release. Gives the last result.
    Json call_all(const std::string& session, std::vector<Command> commands, std::optional<Seconds> limit = {});
    // For clean-up: does not wait, ignores the Pacer and the answer.
    void post(const std::string& session, Command command);

    // Handles what arrives until `condition` holds; false when `limit` has passed in real time.
    bool await(const std::string& session, Seconds limit, const std::function<bool()>& condition);
    int subscribe(const std::string& session, EventHandler handler);
    void unsubscribe(int subscription);

    // Returns the id of a new session with a tab or frame.
    std::string attach(const std::string& target);
    void detach(const std::string& session);
    // Hangs up, after giving the browser up to `grace` to do so.
    void close(Seconds grace);

private:
    // First come, first served: with a plain mutex, a long wait would starve the other threads.
    class FairLock {
    public:
        void lock();
        void unlock();

    private:
        std::mutex mutex_;
        std::condition_variable turn_changed_;
        qint64 tickets_ = 0;
        qint64 turn_ = 0;
    };
    class Batch;
    struct Subscriber {
        std::string session;
        EventHandler handler;
    };

    int send(const std::string& session, Command command);
    bool read_one(Seconds limit);
    void handle_event(const Json& event);
    void require_alive(const std::string& session) const;

    const QUrl url_;
    const Timeouts timeouts_;
    const std::shared_ptr<Pacer> pacer_;

    FairLock lock_;
    WebSocket socket_;
    int last_id_ = 0;
    // By command id, for the commands that somebody waits for; null until the answer is in.
    std::map<int, Json> answers_;
    // The commands whose answer may be as large as the socket takes, as a picture of a long page is.
    std::set<int> large_answers_;
    std::map<int, Subscriber> subscribers_;
    std::set<std::string> live_sessions_;
};

}  // namespace vantelo::browser
