// Tells the whitelist service this machine's public address, so that the managed proxy pool lets it in.
#pragma once

#include <optional>

#include "base/clock.h"
#include "publishing/proxy/ip_lookup.h"
#include "store/proxy_endpoint.h"

namespace vantelo::publishing {

// Every operation throws Error.
class ProxyAuthorizationClient {
public:
    // The address must be HTTPS, or HTTP on this machine.
    ProxyAuthorizationClient(const QString& base_url, Endpoints endpoints, const Clock& clock, StopToken stop = {});

    QString detect_public_ip() const;

    // A copy of `requested` with what the service knows of it. Without `public_ip` the address is detected.
    ProxyEndpoint authorize(const QString& account_label, const std::optional<QString>& public_ip,
                            const std::optional<ProxyEndpoint>& requested) const;

private:
    net::HttpRequest request_to(const QString& url, Seconds idle_limit) const;
    Json post_check(const Json& body) const;

    QString base_url_;
    Endpoints endpoints_;
    const Clock& clock_;
    StopToken stop_;
    net::HttpClient http_;
};

// Also sets the proxy's region to the location's label, when it has one.
void set_detected_location(ProxyEndpoint& proxy, const IpLocation& location);

}  // namespace vantelo::publishing
