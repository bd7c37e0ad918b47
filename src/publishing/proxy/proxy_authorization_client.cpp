#include "publishing/proxy/proxy_authorization_client.h"

#include <QUrl>

#include "base/text.h"
#include "store/protected_secret.h"

namespace vantelo::publishing {
namespace {

QString first_field(const Json& reply, std::initializer_list<const char*> keys, const QString& fallback) {
    for (const char* key : keys) {
        const QString text = trim(to_text(member(reply, key)));
        if (is_truthy(member(reply, key)) && !text.isEmpty()) return text;
    }
    return fallback;
}

Json describe_proxy(const ProxyEndpoint& proxy) {
    return {{"protocol", first_non_empty({trim(proxy.protocol).toLower(), "http"})},
            {"host", trim(proxy.host)},
            {"port", proxy.port},
            {"username", trim(proxy.username)},
            {"password", proxy.needs_login() ? unprotect_local_secret(proxy.password_secret) : QString()}};
}

void apply_reply(ProxyEndpoint& proxy, const Json& reply, const QString& public_ip) {
    proxy.status = PROXY_STATUS_WHITELISTED;
    proxy.status_detail = fmt("本机出口IP {} 已同步到本软件代理白名单；服务提供方：{}", public_ip,
                              first_field(reply, {"provider"}, "代理管理后台"));
    proxy.expires_at = first_field(reply, {"expiresAt", "expireTime", "expires_at"}, trim(proxy.expires_at));
    proxy.last_ip = first_field(reply, {"exitIp", "proxyIp"}, proxy.last_ip);
    const IpLocation location{first_field(reply, {"country"}, proxy.detected_country),
                              first_field(reply, {"region", "province"}, proxy.detected_region),
                              first_field(reply, {"city"}, proxy.detected_city)};
    if (!format_ip_location(location).isEmpty()) set_detected_location(proxy, location);
}

}  // namespace

ProxyAuthorizationClient::ProxyAuthorizationClient(const QString& base_url, Endpoints endpoints, const Clock& clock,
                                                   StopToken stop)
    : base_url_(trim_right(trim(base_url), "/")),
      endpoints_(std::move(endpoints)),
      clock_(clock),
      stop_(std::move(stop)),
      http_(endpoints_.ca_file) {
    if (base_url_.isEmpty()) throw ValueError("请填写代理授权服务地址。");
    const QString scheme = QUrl(base_url_).scheme();
    if (scheme != "https" && !(scheme == "http" && net::is_loopback_url(base_url_)))
        throw ValueError("本地测试可使用 HTTP；正式代理授权服务必须使用 HTTPS。");
}

QString ProxyAuthorizationClient::detect_public_ip() const {
    QString last_error;
    for (const QString& echo_url : {endpoints_.ip_echo_url, endpoints_.ipv4_echo_url}) {
        try {
            const QString ip = read_echoed_ip(http_, request_to(ip_echo_query_url(echo_url), 10s));
            if (is_ip_address(ip)) return ip;
            last_error = "IP查询服务没有返回有效的IP地址。";
        } catch (const net::HttpError& error) {
            last_error = error.message();
        }
    }
    throw RuntimeError(fmt("无法读取本机公网出口IP：{}", last_error));
}

ProxyEndpoint ProxyAuthorizationClient::authorize(const QString& account_label, const std::optional<QString>& public_ip,
                                                  const std::optional<ProxyEndpoint>& requested) const {
    if (trim(account_label).isEmpty()) throw ValueError("抖音账号名称为空，无法分配代理IP。");
    const QString ip = trim(public_ip ? *public_ip : detect_public_ip());
    if (!is_ip_address(ip)) throw ValueError("本机公网出口IP格式无效。");

    Json body = {{"publicIp", ip}, {"accountLabel", trim(account_label)}};
    if (requested) body["requestedProxy"] = describe_proxy(*requested);
    const Json reply = post_check(body);
    if (!requested) throw RuntimeError("白名单同步成功，但本地没有可使用的代理配置。");

    ProxyEndpoint authorized = *requested;
    apply_reply(authorized, reply, ip);
    authorized.last_checked = clock_.epoch();
    return authorized;
}

net::HttpRequest ProxyAuthorizationClient::request_to(const QString& url, Seconds idle_limit) const {
    net::HttpRequest request;
    request.url = url;
    request.connect_limit = 5s;
    request.idle_limit = idle_limit;
    request.stop = stop_;
    return request;
}

Json ProxyAuthorizationClient::post_check(const Json& body) const {
    net::HttpRequest request = request_to(base_url_ + "/api/client/whitelist/check", 15s);
    request.method = "POST";
    request.json = body;
    // The body holds the proxy's password.
    request.follow_redirect = [this](const QString& target) { return target.startsWith(base_url_ + '/'); };
    net::HttpResponse response;
    std::optional<Json> reply;
    try {
        response = http_.send(request);
        reply = response.body.isEmpty() ? Json::object() : try_parse_json(response.body);
        if (!reply || !reply->is_object())
            throw net::HttpError(fmt("返回的数据无法读取（HTTP {}）。", response.status));
    } catch (const net::HttpError& error) {
        throw RuntimeError(fmt("代理授权服务连接失败：{}", error.message()));
    }
    if (response.status >= 400 || member(*reply, "authorized") != true) {
        throw RuntimeError(fmt("代理授权失败（{}）：{}", first_field(*reply, {"code"}, fmt("HTTP_{}", response.status)),
                               first_field(*reply, {"message"}, "代理白名单验证失败")));
    }
    return *reply;
}

void set_detected_location(ProxyEndpoint& proxy, const IpLocation& location) {
    proxy.detected_country = location.country;
    proxy.detected_region = location.region;
    proxy.detected_city = location.city;
    proxy.region = first_non_empty({format_ip_location(location), proxy.region});
}

}  // namespace vantelo::publishing
