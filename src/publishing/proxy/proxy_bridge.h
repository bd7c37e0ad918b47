// The local relay: a plain HTTP proxy on the loopback address that logs in to the real proxy, because Chrome takes no
// login on its command line.
#pragma once

#include <QString>
#include <memory>

namespace vantelo::publishing {

struct UpstreamProxy {
    // Otherwise it is an HTTP proxy.
    bool socks5 = false;
    QString host;
    int port = 0;
    QString username;
    // In clear; it lives only in memory.
    QString password;
    // An HTTP proxy spoken to over TLS, whose certificate must name `host`.
    bool tls = false;
    // A PEM file with one more certificate authority to trust beside the system's; may be empty.
    QString ca_file;
};

// Whether this build's relay can speak TLS to an https proxy. Without it, the relay refuses such a proxy rather than
// send its login in clear.
bool relay_speaks_tls();

// Only the user this process runs as may use the relay: a connection of anyone else's is closed unanswered.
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
