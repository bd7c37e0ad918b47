// The two ways in which a stored proxy changes: the operator saves it, or a check reports on it.
#pragma once

#include <functional>
#include <optional>

#include "store/config/json_store.h"

namespace vantelo::publishing {

// Where the relay cannot speak TLS: an https proxy with a login would receive it in clear, so it is refused.
inline const QString HTTPS_LOGIN_UNSUPPORTED =
    "本程序的 Windows 版不能以加密连接登录 HTTPS 代理，用户名和密码会以明文发出，因此不能使用带用户名和密码的 HTTPS "
    "代理。请改用 HTTP 或 SOCKS5 协议，或改用 IP 白名单认证。";
// Throws ValueError with HTTPS_LOGIN_UNSUPPORTED for such a proxy.
void require_relayable(const ProxyEndpoint& proxy);

// Checks and stores the proxy as untested, and returns it. Without `password` the stored one stays. Throws ValueError.
ProxyEndpoint save_proxy(JsonStore& store, ProxyEndpoint proxy, const std::optional<QString>& password = {});

// Changes the stored record, but only while it exists with the address and login of `checked`: a slow check must not
// undo an edit or revive a deleted proxy. False when nothing was changed.
bool store_proxy_outcome(JsonStore& store, const ProxyEndpoint& checked,
                         const std::function<void(ProxyEndpoint&)>& outcome);

// Whether the proxy belongs to the pool that admits this machine through the whitelist service.
bool is_managed_proxy(const std::optional<ProxyEndpoint>& proxy, const QString& username = MANAGED_PROXY_USERNAME);

}  // namespace vantelo::publishing
