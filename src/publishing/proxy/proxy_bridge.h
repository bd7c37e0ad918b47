// The local relay: a plain HTTP proxy on the loopback address that logs in to the real proxy, because Chrome takes no
// login on its command line.
#pragma once

#include <QString>
#include <memory>

namespace vantelo::publishing {

struct UpstreamProxy {
    // Otherwise it is an HTTP proxy, spoken to over plain TCP.
    bool socks5 = false;
    QString host;
    int port = 0;
    QString username;
    // In clear; it lives only in memory.
    QString password;
};

class AuthenticatedProxyBridge {
public:
    // Listens on a free port and serves on a thread of its own. Throws IoError.
    explicit AuthenticatedProxyBridge(UpstreamProxy upstream);
    // Ends the connections too.
    ~AuthenticatedProxyBridge();

    int port() const;

private:
    class Server;
    std::unique_ptr<Server> server_;
};

}  // namespace vantelo::publishing
