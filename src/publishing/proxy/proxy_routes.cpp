#include "publishing/proxy/proxy_routes.h"

#include <QUrl>

#include "base/text.h"
#include "platform/digest.h"
#include "store/protected_secret.h"

namespace vantelo::publishing {
namespace {

const QStringList QUIET_FLAGS = {
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps",          "--metrics-recording-only",   "--disable-domain-reliability"};

// Chrome's own update, component and sign-in hosts. They are reached directly, so name them exactly.
const QStringList BYPASSED_HOSTS = {"update.googleapis.com", "clients2.google.com", "clientservices.googleapis.com",
                                    "edgedl.me.gvt1.com",    "redirector.gvt1.com", "accounts.google.com"};

// Invalid for an incomplete address, and for a host that Chrome would read as a list of proxies or ignore.
QUrl server_url(const ProxyEndpoint& proxy) {
    if (proxy.server().isEmpty()) return {};
    QUrl url;
    url.setScheme(proxy.server().section("://", 0, 0));
    url.setPort(proxy.port);
    url.setHost(trim(proxy.host));
    return url.host().isEmpty() ? QUrl() : url;
}

bool is_socks5(const ProxyEndpoint& proxy) {
    return server_url(proxy).scheme() == "socks5";
}

}  // namespace

void ProxyBridgeRegistry::set_ca_file(const QString& ca_file) {
    const std::lock_guard lock(mutex_);
    ca_file_ = ca_file;
}

int ProxyBridgeRegistry::port(const ProxyEndpoint& proxy) {
    UpstreamProxy upstream{.socks5 = is_socks5(proxy),
                           .host = trim(proxy.host),
                           .port = proxy.port,
                           .username = proxy.username,
                           .password = unprotect_local_secret(proxy.password_secret),
                           .tls = server_url(proxy).scheme() == "https"};
    const Json credentials = Json::array({proxy.protocol, proxy.host, proxy.port, proxy.username, upstream.password});
    const std::lock_guard lock(mutex_);
    upstream.ca_file = ca_file_;
    return bridges_.try_emplace(platform::sha256_hex(dump_json(credentials)), upstream).first->second.port();
}

QString ProxyBridgeRegistry::endpoint(const ProxyEndpoint& proxy) {
    return fmt("http://127.0.0.1:{}", port(proxy));
}

ProxyBridgeRegistry& proxy_bridges() {
    static ProxyBridgeRegistry registry;
    return registry;
}

QStringList chrome_proxy_arguments(const std::optional<ProxyEndpoint>& proxy) {
    if (!proxy || !proxy->enabled) return {};
    const QUrl url = server_url(*proxy);
    if (!url.isValid()) throw RuntimeError("账号绑定的代理IP配置不完整，已阻止使用本机直连启动。");
    const QString server = proxy->needs_login() ? proxy_bridges().endpoint(*proxy) : url.toString(QUrl::FullyEncoded);
    return QStringList() << "--proxy-server=" + server << QUIET_FLAGS
                         << "--proxy-bypass-list=" + BYPASSED_HOSTS.join(';');
}

net::HttpProxy proxy_request_route(const ProxyEndpoint& proxy) {
    const QUrl url = server_url(proxy);
    if (!url.isValid()) throw RuntimeError("代理IP或端口不完整。");
    const bool relayed = proxy.needs_login() || is_socks5(proxy);
    net::HttpProxy route;
    route.host = relayed ? "127.0.0.1" : url.host();
    route.port = relayed ? proxy_bridges().port(proxy) : proxy.port;
    if (!relayed && url.scheme() == "https") route.kind = net::HttpProxy::Kind::Https;
    return route;
}

}  // namespace vantelo::publishing
