#include "pages/accounts/proxy_draft.h"

#include "base/error.h"
#include "base/text.h"
#include "publishing/proxy/saved_proxies.h"

namespace vantelo::pages {
namespace {

ProxyEndpoint at_new_address(const ProxyEndpoint& old, const publishing::ParsedProxyText& pasted) {
    ProxyEndpoint proxy;
    proxy.protocol = pasted.protocol;
    proxy.host = pasted.host;
    proxy.port = pasted.port;
    proxy.auth_mode = pasted.auth_mode();
    proxy.username = pasted.username;
    proxy.password_secret = old.password_secret;
    proxy.region = old.region;
    proxy.enabled = old.enabled;
    proxy.proxy_id = old.proxy_id;
    return proxy;
}

}  // namespace

ProxyEndpoint drafted_proxy(const std::optional<ProxyEndpoint>& stored,
                            const std::optional<publishing::ParsedProxyText>& pasted, const QString& name) {
    ProxyEndpoint proxy = stored.value_or(ProxyEndpoint{});
    if (pasted) proxy = at_new_address(proxy, *pasted);
    proxy.name = first_non_empty({trim(name), proxy_address(proxy)});
    proxy.expected_ip.clear();
    return proxy;
}

QString pasted_proxy_hint(const QString& text) try {
    if (trim(text).isEmpty()) return {};
    const ProxyEndpoint pasted = at_new_address({}, publishing::parse_proxy_text(trim(text)));
    // The field hides all it holds for the password's sake; what was read from it stands here, the password hidden.
    const QString kind = publishing::is_managed_proxy(pasted)
                             ? "代理类型：本软件代理配置；点击“检测”时回传本机公网IP、同步 51 白名单并保存检测结果。"
                             : "代理类型：第三方代理IP配置；直接使用，不经过本软件代理后台。";
    return fmt("{}\n已识别：{}", kind, masked_proxy_url(pasted));
} catch (const ValueError&) {
    return "代理类型：格式尚未完整，继续粘贴即可";
}

QString stored_proxy_hint(const ProxyEndpoint& proxy) {
    return publishing::is_managed_proxy(proxy) ? "代理类型：本软件代理配置（点击“检测”时同步 51 白名单并保存结果）"
                                               : "代理类型：第三方代理IP配置（不会访问本软件代理后台）";
}

QString masked_proxy_url(const ProxyEndpoint& proxy) {
    const QString login = proxy.username.isEmpty() ? QString() : proxy.username + ":******@";
    return fmt("{}://{}{}", proxy.protocol, login, proxy_address(proxy));
}

QString proxy_address(const ProxyEndpoint& proxy) {
    return fmt("{}:{}", proxy.host, proxy.port);
}

}  // namespace vantelo::pages
