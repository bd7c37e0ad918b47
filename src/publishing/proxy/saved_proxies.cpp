#include "publishing/proxy/saved_proxies.h"

#include "base/error.h"
#include "base/text.h"
#include "publishing/proxy/proxy_bridge.h"
#include "publishing/proxy/proxy_text.h"
#include "store/protected_secret.h"

namespace vantelo::publishing {
namespace {

void apply_login(ProxyEndpoint& proxy, const std::optional<QString>& password) {
    if (proxy.auth_mode == PROXY_AUTH_WHITELIST) {
        proxy.username.clear();
        proxy.password_secret.clear();
        return;
    }
    if (proxy.auth_mode != PROXY_AUTH_PASSWORD) throw ValueError("代理认证方式无效。");
    if (password) proxy.password_secret = protect_local_secret(*password);
    if (proxy.username.isEmpty() || proxy.password_secret.isEmpty()) throw ValueError("请填写代理认证用户名和密码。");
}

void require_unique_name(const JsonStore& store, const ProxyEndpoint& proxy) {
    for (const ProxyEndpoint& other : store.proxies()) {
        if (other.proxy_id != proxy.proxy_id && other.name == proxy.name)
            throw ValueError("已经存在同名代理IP，请换一个名称。");
    }
}

auto what_a_check_depends_on(const ProxyEndpoint& proxy) {
    return std::tie(proxy.protocol, proxy.host, proxy.port, proxy.auth_mode, proxy.username, proxy.password_secret,
                    proxy.expected_ip);
}

}  // namespace

void require_relayable(const ProxyEndpoint& proxy) {
    if (!relay_speaks_tls() && proxy.needs_login() && trim(proxy.protocol).toLower() == "https")
        throw ValueError(HTTPS_LOGIN_UNSUPPORTED);
}

ProxyEndpoint save_proxy(JsonStore& store, ProxyEndpoint proxy, const std::optional<QString>& password) {
    proxy.name = trim(proxy.name);
    proxy.host = trim(proxy.host);
    proxy.protocol = first_non_empty({trim(proxy.protocol).toLower(), "http"});
    proxy.auth_mode = first_non_empty({trim(proxy.auth_mode).toLower(), PROXY_AUTH_WHITELIST});
    if (proxy.name.isEmpty()) throw ValueError("请填写代理名称。");
    if (proxy.host.isEmpty() || !is_valid_port(proxy.port)) throw ValueError("请填写有效的代理IP/域名和端口。");
    require_supported_proxy_protocol(proxy.protocol);
    apply_login(proxy, password);
    require_relayable(proxy);
    require_unique_name(store, proxy);
    proxy.status = PROXY_STATUS_UNTESTED;
    proxy.status_detail = "配置已修改，请重新检测。";
    store.upsert_proxy(proxy);
    return proxy;
}

bool store_proxy_outcome(JsonStore& store, const ProxyEndpoint& checked,
                         const std::function<void(ProxyEndpoint&)>& outcome) {
    bool unchanged = false;
    store.update_proxy(checked.proxy_id, [&](ProxyEndpoint& stored) {
        unchanged = what_a_check_depends_on(stored) == what_a_check_depends_on(checked);
        if (unchanged) outcome(stored);
    });
    return unchanged;
}

bool is_managed_proxy(const std::optional<ProxyEndpoint>& proxy, const QString& username) {
    return proxy && trim(proxy->username).toLower() == trim(username).toLower();
}

}  // namespace vantelo::publishing
