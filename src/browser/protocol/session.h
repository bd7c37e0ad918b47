// The share of a connection that talks to one tab, or to one frame that runs in a process of its own.
#pragma once

#include "browser/protocol/connection.h"

namespace vantelo::browser {

// Detaches when it is destroyed, which undoes whatever it switched on.
class Session {
public:
    // `parent` is the session around a frame; a tab has none.
    Session(std::shared_ptr<Connection> connection, std::string target, std::shared_ptr<Session> parent = {});
    Session(const Session&) = delete;
    ~Session();

    const std::shared_ptr<Connection>& connection() const { return connection_; }
    const std::string& id() const { return id_; }
    const std::string& target() const { return target_; }
    const Timeouts& timeouts() const { return connection_->timeouts(); }
    Pacer& pacer() const { return connection_->pacer(); }

    Json call(Command command, std::optional<Seconds> limit = {}) const;
    void call_all(std::vector<Command> commands) const { connection_->call_all(id_, std::move(commands)); }
    void post(Command command) const { connection_->post(id_, std::move(command)); }

private:
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<Session> parent_;
    std::string target_;
    std::string id_;
};

// Hands a session's events to `handler` for as long as it lives. Any waiting thread may run the handler, so read
// what it writes only in the condition of `await`.
class Subscription {
public:
    Subscription(const Session& session, Connection::EventHandler handler)
        : session_(session), id_(session.connection()->subscribe(session.id(), std::move(handler))) {}
    Subscription(const Subscription&) = delete;
    ~Subscription() { session_.connection()->unsubscribe(id_); }

    bool await(Seconds limit, const std::function<bool()>& condition) const {
        return session_.connection()->await(session_.id(), limit, condition);
    }

private:
    const Session& session_;
    int id_;
};

}  // namespace vantelo::browser
