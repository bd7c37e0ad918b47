// The gate that every browser start passes: a bound proxy is used or refused, never replaced by a direct connection.
// It trusts the stored test result and does not touch the network.
#pragma once

#include <functional>
#include <optional>

#include "base/clock.h"
#include "store/config/json_store.h"

namespace vantelo::publishing {

// The account's saved proxy, whatever its state.
std::optional<ProxyEndpoint> proxy_for(const JsonStore& store, const Account& account);

// Nothing only when the account uses no proxy. Throws Error for a missing, disabled, untested, expired or incomplete
// one; an expired one is also stored as such.
std::optional<ProxyEndpoint> validated_saved_proxy(JsonStore& store, const Account& account, const Clock& clock);

// Tells a browser start which proxy to use.
using ProxySource = std::function<std::optional<ProxyEndpoint>(const Account&)>;
// Asks the gate at every start. The store and the clock must outlive it.
ProxySource gated_proxy(JsonStore& store, const Clock& clock);
// For a worker, whose job has passed the gate in the dispatcher.
ProxySource fixed_proxy(std::optional<ProxyEndpoint> proxy);

}  // namespace vantelo::publishing
