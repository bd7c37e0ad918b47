// How Chrome and the program's own requests reach a proxy: directly, or through a local relay that logs in for them.
#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "net/http_client.h"
#include "publishing/proxy/proxy_bridge.h"
#include "store/proxy_endpoint.h"

namespace vantelo::publishing {

// One relay per address and login. None is closed before the registry, because a browser may still use it.
class ProxyBridgeRegistry {
public:
    // The certificate authority of `Endpoints::ca_file`, trusted beside the system's for https proxies. For the
    // relays that start afterwards.
    void set_ca_file(const QString& ca_file);
    // Starts the relay on first use. Throws Error.
    int port(const ProxyEndpoint& proxy);
    // "http://127.0.0.1:{port}"
    QString endpoint(const ProxyEndpoint& proxy);

private:
    std::mutex mutex_;
    QString ca_file_;
    std::map<QString, AuthenticatedProxyBridge> bridges_;
};

// Lives until the process exits.
ProxyBridgeRegistry& proxy_bridges();

// None without a proxy or for a disabled one; never a password. Throws Error rather than let Chrome go direct.
QStringList chrome_proxy_arguments(const std::optional<ProxyEndpoint>& proxy);

// For HttpRequest::proxy. Throws Error.
net::HttpProxy proxy_request_route(const ProxyEndpoint& proxy);

}  // namespace vantelo::publishing
