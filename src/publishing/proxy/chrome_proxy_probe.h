// Proves with a real Chrome on a throw-away profile that pages leave through a proxy.
#pragma once

#include "base/clock.h"
#include "base/endpoints.h"
#include "store/proxy_endpoint.h"

namespace vantelo::publishing {

// Throws Error unless the echo service sees Chrome come from `exit_ip`.
void test_chrome_proxy_exit(const Endpoints& endpoints, const ProxyEndpoint& proxy, const QString& exit_ip,
                            const Clock& clock, const StopToken& stop = {});

}  // namespace vantelo::publishing
