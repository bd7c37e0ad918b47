#include "publishing/proxy/proxy_gate.h"

#include "base/error.h"
#include "base/text.h"
#include "publishing/proxy/proxy_expiry.h"
#include "publishing/proxy/saved_proxies.h"

namespace vantelo::publishing {
namespace {

void require_passed_test(const ProxyEndpoint& proxy) {
    if (proxy.status == PROXY_STATUS_OK && proxy.last_checked > 0) return;
    throw RuntimeError(fmt("代理“{}”没有可复用的有效检测结果（{}）。请先在“代理IP管理”中点击“检测”，检测通过后再试。",
                           proxy.name, first_non_empty({trim(proxy.status_detail), proxy.status, "尚未检测"})));
}

void require_unexpired(JsonStore& store, const ProxyEndpoint& proxy, const Clock& clock) {
    if (!proxy_expired(proxy.expires_at, clock)) return;
    store_proxy_outcome(store, proxy, [](ProxyEndpoint& stored) {
        stored.status = PROXY_STATUS_EXPIRED;
        stored.status_detail = "代理有效期已结束，请更换或续期后重新检测。";
    });
    throw RuntimeError(fmt("代理“{}”已过期，请更换或续期后重新检测；系统不会回退到本机直连。", proxy.name));
}

}  // namespace

std::optional<ProxyEndpoint> proxy_for(const JsonStore& store, const Account& account) {
    return store.proxy_by_id(store.effective_proxy_id(account));
}

std::optional<ProxyEndpoint> validated_saved_proxy(JsonStore& store, const Account& account, const Clock& clock) {
    const QString id = store.effective_proxy_id(account);
    if (id.isEmpty()) return std::nullopt;
    const auto proxy = store.proxy_by_id(id);
    if (!proxy) throw RuntimeError("账号分组绑定的代理IP已经不存在，请重新设置并检测代理；系统不会回退到本机直连。");
    if (!proxy->enabled) throw RuntimeError(fmt("代理“{}”已停用，请启用并重新检测后再创建或运行账号。", proxy->name));
    require_passed_test(*proxy);
    require_unexpired(store, *proxy, clock);
    if (proxy->server().isEmpty()) throw RuntimeError(fmt("代理“{}”配置不完整，请修正并重新检测后再试。", proxy->name));
    return proxy;
}

ProxySource gated_proxy(JsonStore& store, const Clock& clock) {
    return [&store, &clock](const Account& account) { return validated_saved_proxy(store, account, clock); };
}

ProxySource fixed_proxy(std::optional<ProxyEndpoint> proxy) {
    return [proxy = std::move(proxy)](const Account&) { return proxy; };
}

}  // namespace vantelo::publishing
