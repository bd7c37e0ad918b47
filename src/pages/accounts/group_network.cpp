#include "pages/accounts/group_network.h"

#include "base/error.h"
#include "publishing/chrome/profile_processes.h"

namespace vantelo::pages {

bool GroupNetwork::binding_needs_consent(const QString& proxy_id) const {
    const GroupNetworkSignature wanted{proxy_id, !proxy_id.isEmpty()};
    return linked_groups_.size() > 1 && std::ranges::any_of(linked_groups_, [&](const QString& group) {
               return store_.group_network_signature(group) != wanted;
           });
}

int GroupNetwork::bind(const QString& proxy_id) {
    const int accounts = close_browsers();
    store_.set_group_proxies(linked_groups_, proxy_id);
    return accounts;
}

void GroupNetwork::set_proxy_enabled(bool enabled) {
    close_browsers();
    const QString proxy_id = store_.group_proxy_id(group_);
    if (enabled && !store_.proxy_by_id(proxy_id)) throw ValueError("请先为该分组设置代理IP。");
    // The accounts of a group without a binding use their own proxy, whatever the switch says.
    if (!store_.group_proxy_bindings().contains(group_)) store_.set_group_proxies({group_}, proxy_id);
    store_.set_group_proxy_enabled(group_, enabled);
}

int GroupNetwork::close_browsers() const {
    int accounts = 0;
    for (const Account& account : store_.accounts()) {
        if (!linked_groups_.contains(account.group)) continue;
        publishing::close_profile_chrome(account.profile_dir);
        ++accounts;
    }
    return accounts;
}

}  // namespace vantelo::pages
