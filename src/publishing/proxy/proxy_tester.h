// The proxy test: the only operation that goes to the network about a proxy. The gate relies on what it stores.
#pragma once

#include <mutex>

#include "publishing/proxy/proxy_authorization_client.h"
#include "store/config/json_store.h"

namespace vantelo::publishing {

struct ProxyTestResult {
    QString exit_ip;
    int latency_ms = 0;
    // The HTTP status of the creator centre's root page.
    int creator_status = 0;
    IpLocation location;
};

// Several threads may test at once.
class ProxyTester {
public:
    ProxyTester(JsonStore& store, Endpoints endpoints, const Clock& clock);

    // Stores the outcome, and throws Error with the reason of a failure. A stop is no outcome.
    ProxyTestResult test_proxy(const ProxyEndpoint& proxy, const StopToken& stop = {});

    // This machine's public address; detected afresh when forced or a minute old.
    QString cached_public_ip(const ProxyAuthorizationClient& client, bool force = false);
    void forget_public_ip();

private:
    struct RememberedIp {
        QString ip;
        Deadline valid;
    };

    void synchronise_whitelist(const ProxyEndpoint& proxy, const QString& service_url, const StopToken& stop);
    ProxyTestResult measure(const ProxyEndpoint& proxy, net::HttpRequest through_proxy) const;
    void store_success(const ProxyEndpoint& proxy, const ProxyTestResult& result);
    [[noreturn]] void fail(const ProxyEndpoint& proxy, const QString& reason, const StopToken& stop);

    JsonStore& store_;
    const Endpoints endpoints_;
    const Clock& clock_;
    std::mutex mutex_;
    std::optional<RememberedIp> public_ip_;
};

}  // namespace vantelo::publishing
