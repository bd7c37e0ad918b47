#include "store/proxy_endpoint.h"

#include "base/error.h"
#include "base/text.h"
#include "store/json_fields.h"

namespace vantelo {
namespace {

void proxy_fields(auto& proxy, auto field) {
    field("name", proxy.name);
    field("protocol", proxy.protocol);
    field("host", proxy.host);
    field("port", proxy.port);
    field("auth_mode", proxy.auth_mode);
    field("username", proxy.username);
    field("password_secret", proxy.password_secret);
    field("expected_ip", proxy.expected_ip);
    field("region", proxy.region);
    field("enabled", proxy.enabled);
    field("status", proxy.status);
    field("status_detail", proxy.status_detail);
    field("last_ip", proxy.last_ip);
    field("detected_city", proxy.detected_city);
    field("detected_region", proxy.detected_region);
    field("detected_country", proxy.detected_country);
    field("expires_at", proxy.expires_at);
    field("latency_ms", proxy.latency_ms);
    field("last_checked", proxy.last_checked);
    field("proxy_id", proxy.proxy_id);
}

}  // namespace

QString ProxyEndpoint::scheme() const {
    const QString lower = trim(protocol).toLower();
    return lower == "https" || lower == "socks5" ? lower : "http";
}

QString ProxyEndpoint::server() const {
    if (trim(host).isEmpty() || port < 1 || port > 65535) return {};
    return fmt("{}://{}:{}", scheme(), trim(host), port);
}

QString ProxyEndpoint::display() const {
    if (!enabled) return "已停用";
    if (server().isEmpty()) return "配置不完整";
    if (status == PROXY_STATUS_OK && !last_ip.isEmpty()) return "正常 · " + last_ip;
    return first_non_empty({status, PROXY_STATUS_UNTESTED});
}

Json ProxyEndpoint::to_json() const {
    Json row;
    proxy_fields(*this, FieldWriter{row});
    return row;
}

ProxyEndpoint proxy_from_mapping(const Json& row) {
    if (!row.is_object()) throw TypeError("代理配置必须是对象。");
    const auto text = [&](const char* key) { return to_text(member(row, key)); };
    ProxyEndpoint proxy;
    const QString fresh_id = proxy.proxy_id;
    proxy_fields(proxy, FieldReader{row});
    proxy.proxy_id = first_non_empty({text("proxy_id"), text("id"), fresh_id});
    proxy.protocol = first_non_empty({proxy.protocol, "http"});
    proxy.name = first_non_empty({proxy.name, text("remark"), text("备注"), proxy.host, "历史代理"});
    return proxy;
}

}  // namespace vantelo
