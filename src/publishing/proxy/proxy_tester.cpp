#include "publishing/proxy/proxy_tester.h"

#include "base/text.h"
#include "publishing/proxy/chrome_proxy_probe.h"
#include "publishing/proxy/proxy_routes.h"
#include "publishing/proxy/saved_proxies.h"

namespace vantelo::publishing {
namespace {

constexpr Seconds PUBLIC_IP_LIFETIME = 60s;

QString read_exit_ip(const Endpoints& endpoints, net::HttpRequest request) {
    request.url = ip_echo_query_url(endpoints.ip_echo_url);
    request.connect_limit = 8s;
    request.idle_limit = 12s;
    try {
        const QString ip = read_echoed_ip(net::HttpClient(endpoints.ca_file), request);
        if (ip.isEmpty()) throw RuntimeError("出口IP检测接口没有返回IP地址。");
        return ip;
    } catch (const net::HttpTimeoutError&) {
        throw RuntimeError("代理服务器连接超时，未能获取实际出口IP；请稍后重试或更换IP。");
    } catch (const net::HttpError&) {
        throw RuntimeError("代理服务器连接失败，未能获取实际出口IP；请检查IP、端口、账号和密码。");
    }
}

int read_creator_status(const Endpoints& endpoints, net::HttpRequest request, const QString& exit_ip) {
    request.url = endpoints.creator_base_url + '/';
    request.connect_limit = 10s;
    request.idle_limit = 20s;
    try {
        const int status = net::HttpClient(endpoints.ca_file).send(request).status;
        if (status >= 500) throw RuntimeError(fmt("抖音创作者中心返回 HTTP {}。", status));
        return status;
    } catch (const net::HttpTimeoutError&) {
        throw RuntimeError(fmt(
            "代理出口IP {} 已连通，但访问抖音创作者中心超时；该代理当前不适合抖音任务，请稍后重试或更换IP。", exit_ip));
    } catch (const net::HttpError&) {
        throw RuntimeError(
            fmt("代理出口IP {} 已连通，但无法访问抖音创作者中心；请检查代理线路是否限制抖音。", exit_ip));
    }
}

void copy_whitelist_outcome(const ProxyEndpoint& authorized, ProxyEndpoint& stored) {
    stored.status = authorized.status;
    stored.status_detail = authorized.status_detail;
    stored.last_checked = authorized.last_checked;
    stored.expires_at = authorized.expires_at;
    stored.last_ip = authorized.last_ip;
    set_detected_location(stored, {authorized.detected_country, authorized.detected_region, authorized.detected_city});
}

}  // namespace

ProxyTester::ProxyTester(JsonStore& store, Endpoints endpoints, const Clock& clock)
    : store_(store), endpoints_(std::move(endpoints)), clock_(clock) {}

ProxyTestResult ProxyTester::test_proxy(const ProxyEndpoint& proxy, const StopToken& stop) {
    if (!proxy.enabled) throw RuntimeError("该代理已停用，请先启用后再检测。");
    require_relayable(proxy);
    const auto service = store_.proxy_service_config();
    if (service.enabled && is_managed_proxy(proxy, service.managed_username))
        synchronise_whitelist(proxy, service.url, stop);

    net::HttpRequest through_proxy;
    through_proxy.proxy = proxy_request_route(proxy);
    through_proxy.stop = stop;
    ProxyTestResult result;
    try {
        result = measure(proxy, through_proxy);
    } catch (const Error& error) {
        fail(proxy, error.message(), stop);
    }
    store_success(proxy, result);
    return result;
}

void ProxyTester::synchronise_whitelist(const ProxyEndpoint& proxy, const QString& service_url, const StopToken& stop) {
    try {
        const ProxyAuthorizationClient client(service_url, endpoints_, clock_, stop);
        const ProxyEndpoint authorized =
            client.authorize(first_non_empty({proxy.name, "代理检测"}), cached_public_ip(client, true), proxy);
        store_proxy_outcome(store_, proxy, [&](ProxyEndpoint& stored) { copy_whitelist_outcome(authorized, stored); });
    } catch (const Error& error) {
        fail(proxy, fmt("白名单核验失败：{}", error.message()), stop);
    }
}

ProxyTestResult ProxyTester::measure(const ProxyEndpoint& proxy, net::HttpRequest through_proxy) const {
    const Seconds start = clock_.monotonic();
    ProxyTestResult result;
    result.exit_ip = read_exit_ip(endpoints_, through_proxy);
    if (const QString expected = trim(proxy.expected_ip); !expected.isEmpty() && expected != result.exit_ip)
        throw RuntimeError(fmt("实际出口IP为 {}，与期望IP {} 不一致。", result.exit_ip, expected));
    result.creator_status = read_creator_status(endpoints_, through_proxy, result.exit_ip);
    test_chrome_proxy_exit(endpoints_, proxy, result.exit_ip, clock_, through_proxy.stop);
    result.latency_ms = std::max(1, static_cast<int>((clock_.monotonic() - start) / 1ms));
    result.location = lookup_ip_location(endpoints_, result.exit_ip, through_proxy.stop);
    return result;
}

void ProxyTester::store_success(const ProxyEndpoint& proxy, const ProxyTestResult& result) {
    const bool stored = store_proxy_outcome(store_, proxy, [&](ProxyEndpoint& record) {
        set_detected_location(record, result.location);
        record.status = PROXY_STATUS_OK;
        record.status_detail = fmt("请求接口、抖音创作者中心与真实谷歌浏览器均检测通过；实际地区：{}。",
                                   first_non_empty({format_ip_location(result.location), "未识别"}));
        record.last_ip = result.exit_ip;
        record.latency_ms = result.latency_ms;
        record.last_checked = clock_.epoch();
    });
    if (!stored) throw RuntimeError(fmt("代理“{}”在检测期间已被修改或删除，本次检测结果没有保存。", proxy.name));
}

void ProxyTester::fail(const ProxyEndpoint& proxy, const QString& reason, const StopToken& stop) {
    stop.throw_if_stopped();
    store_proxy_outcome(store_, proxy, [&](ProxyEndpoint& record) {
        record.status = PROXY_STATUS_FAILED;
        record.status_detail = reason;
        record.last_checked = clock_.epoch();
    });
    throw RuntimeError(reason);
}

QString ProxyTester::cached_public_ip(const ProxyAuthorizationClient& client, bool force) {
    if (const std::lock_guard lock(mutex_); !force && public_ip_ && !public_ip_->valid.expired()) return public_ip_->ip;
    const QString ip = client.detect_public_ip();
    const std::lock_guard lock(mutex_);
    public_ip_ = RememberedIp{ip, Deadline(clock_, PUBLIC_IP_LIFETIME)};
    return ip;
}

void ProxyTester::forget_public_ip() {
    const std::lock_guard lock(mutex_);
    public_ip_.reset();
}

}  // namespace vantelo::publishing
