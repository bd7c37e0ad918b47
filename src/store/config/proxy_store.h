// The saved proxies.
#pragma once

#include <optional>
#include <vector>

#include "store/config/config_document.h"
#include "store/proxy_endpoint.h"

namespace vantelo {

class ProxyStore : ConfigSection {
public:
    explicit ProxyStore(ConfigDocument& document) : ConfigSection(document) {}

    // In the order in which they were added.
    std::vector<ProxyEndpoint> proxies() const;
    std::optional<ProxyEndpoint> proxy_by_id(const QString& proxy_id) const;
    // Throws ValueError unless the id is empty, which means a direct connection, or names a saved proxy.
    void require_proxy_or_direct(const QString& proxy_id) const;

    void upsert_proxy(const ProxyEndpoint& proxy);
    // Changes the record as it is stored now, in one step. False when it is gone.
    bool update_proxy(const QString& proxy_id, const std::function<void(ProxyEndpoint&)>& change);
    // The accounts and groups that used it connect directly from now on.
    void delete_proxy(const QString& proxy_id);
    void set_accounts_proxy(const QStringList& profile_dirs, const QString& proxy_id);
};

}  // namespace vantelo
