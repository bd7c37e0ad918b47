// What the proxy editor makes of the operator's input.
#pragma once

#include <optional>

#include "publishing/proxy/proxy_text.h"
#include "store/proxy_endpoint.h"

namespace vantelo::pages {

// The record to save. A pasted address replaces the stored one and what was found out about it.
ProxyEndpoint drafted_proxy(const std::optional<ProxyEndpoint>& stored,
                            const std::optional<publishing::ParsedProxyText>& pasted, const QString& name);

// Whose proxy it is, and the address as it was read, with stars for the password. Empty for a blank text.
QString pasted_proxy_hint(const QString& text);
QString stored_proxy_hint(const ProxyEndpoint& proxy);

// As a URL, with stars for the password.
QString masked_proxy_url(const ProxyEndpoint& proxy);
QString proxy_address(const ProxyEndpoint& proxy);

}  // namespace vantelo::pages
