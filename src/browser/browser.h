// A control session with a running Chrome, over the DevTools protocol. All calls block.
#pragma once

#include "browser/page.h"

namespace vantelo::browser {

class Connection;

struct TabInfo {
    QString id;
    QString url;
    QString title;
};

struct AttachOptions {
    Timeouts timeouts = {};
    // Hand the same one to a later session to keep its scopes in force: std::make_shared<Pacer>(clock, stop).
    std::shared_ptr<Pacer> pacer = std::make_shared<Pacer>();
};

// Copies share the session. It ends with the last Browser, Page or Element; Chrome runs on.
class Browser {
public:
    // `websocket_url` is the "webSocketDebuggerUrl" of "/json/version". Throws DisconnectedError.
    static Browser attach(const QString& websocket_url, const AttachOptions& options = {});

    // Ordinary tabs only, the one last opened or used first.
    std::vector<TabInfo> tabs() const;
    Page tab(const QString& id) const;
    // Opens a blank one when there is none.
    Page latest_tab() const;
    Page new_tab() const;

    Pacer& pacer() const;

    // Both work after a stop too, and never throw. Later calls throw DisconnectedError.
    void detach() const;
    // Asks Chrome to close, and waits a few seconds at most for it to hang up.
    void quit() const;

private:
    explicit Browser(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

    std::shared_ptr<Connection> connection_;
};

}  // namespace vantelo::browser
