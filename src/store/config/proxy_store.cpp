#include "store/config/proxy_store.h"

#include "base/error.h"
#include "store/config/account_rows.h"
#include "store/config/json_edits.h"

namespace vantelo {

std::vector<ProxyEndpoint> ProxyStore::proxies() const {
    const auto lock = locked();
    std::vector<ProxyEndpoint> proxies;
    for (const Json& row : section("proxy_profiles")) proxies.push_back(proxy_from_mapping(row));
    return proxies;
}

std::optional<ProxyEndpoint> ProxyStore::proxy_by_id(const QString& proxy_id) const {
    const auto lock = locked();
    const Json* row = find_element(section("proxy_profiles"), row_with("proxy_id", proxy_id));
    return row ? std::optional(proxy_from_mapping(*row)) : std::nullopt;
}

void ProxyStore::require_proxy_or_direct(const QString& proxy_id) const {
    if (!proxy_id.isEmpty() && !proxy_by_id(proxy_id)) throw ValueError("目标代理IP不存在。");
}

void ProxyStore::upsert_proxy(const ProxyEndpoint& proxy) {
    const auto lock = locked();
    Json& rows = section("proxy_profiles");
    if (Json* stored = find_element(rows, row_with("proxy_id", proxy.proxy_id))) {
        stored->update(proxy.to_json());
    } else {
        rows.push_back(proxy.to_json());
    }
    save_change();
}

bool ProxyStore::update_proxy(const QString& proxy_id, const std::function<void(ProxyEndpoint&)>& change) {
    const auto lock = locked();
    auto proxy = proxy_by_id(proxy_id);
    if (!proxy) return false;
    change(*proxy);
    upsert_proxy(*proxy);
    return true;
}

void ProxyStore::delete_proxy(const QString& proxy_id) {
    const auto lock = locked();
    const auto names_proxy = row_with("proxy_id", proxy_id);
    remove_elements(section("proxy_profiles"), names_proxy);
    for (Json& account : section("accounts")) {
        if (names_proxy(account)) account["proxy_id"] = "";
    }
    for (Json& binding : section("group_proxy_bindings")) {
        if (to_text(binding) == proxy_id) binding = "";
    }
    save_change();
}

void ProxyStore::set_accounts_proxy(const QStringList& profile_dirs, const QString& proxy_id) {
    const auto lock = locked();
    require_proxy_or_direct(proxy_id);
    for (Json& account : section("accounts")) {
        if (profile_dirs.contains(profile_dir_of(account))) account["proxy_id"] = proxy_id;
    }
    save_change();
}

}  // namespace vantelo
