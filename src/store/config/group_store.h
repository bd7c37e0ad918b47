// The account groups and their proxies. No change may leave one account in groups with different networks, so that
// its exit address never depends on the group through which it is looked at.
#pragma once

#include <QMap>
#include <optional>

#include "store/account.h"
#include "store/config/proxy_store.h"

namespace vantelo {

// By group name. A group with an entry is bound; the empty id binds it to a direct connection.
using GroupProxyBindings = QMap<QString, QString>;
using GroupProxySwitches = QMap<QString, bool>;

// Each part that is set replaces the stored one for one question.
struct GroupNetworkProposal {
    std::optional<GroupProxyBindings> bindings;
    std::optional<GroupProxySwitches> switches;
};

struct GroupNetworkSignature {
    QString proxy_id;
    // Never on without a proxy.
    bool enabled = false;

    bool operator==(const GroupNetworkSignature&) const = default;
};

class GroupStore : ConfigSection {
public:
    explicit GroupStore(ConfigDocument& document) : ConfigSection(document), proxies_(document) {}

    // The default group, the saved groups, then those that only accounts name.
    QStringList groups() const;
    // The group and all that share accounts with it, directly or through others.
    QStringList linked_groups_for_group(const QString& group) const;

    void add_group(const QString& name);
    void rename_group(const QString& old_name, const QString& new_name);
    void delete_group(const QString& name);
    // The first becomes the primary group.
    void set_accounts_groups(const QStringList& profile_dirs, const QStringList& group_names);

    GroupProxyBindings group_proxy_bindings() const;
    GroupProxySwitches group_proxy_switches() const;
    // For an unbound group: the proxy that all its accounts share, if they do.
    QString group_proxy_id(const QString& group) const;
    bool is_group_proxy_enabled(const QString& group) const;
    QStringList groups_for_proxy(const QString& proxy_id) const;
    // The proxy that the account really uses; empty for a direct connection.
    QString effective_proxy_id(const Account& account) const;

    GroupNetworkSignature group_network_signature(const QString& group,
                                                  const GroupNetworkProposal& proposal = {}) const;
    QString group_network_label(const QString& group, const GroupNetworkProposal& proposal = {}) const;
    // Throws ValueError unless all have one signature.
    void validate_group_network_consistency(const QStringList& group_names,
                                            const GroupNetworkProposal& proposal = {}) const;

    // Switches the linked groups too.
    void set_group_proxy_enabled(const QString& group, bool enabled);
    void set_group_proxies(const QStringList& group_names, const QString& proxy_id);

private:
    QStringList unknown_groups(QStringList names) const;
    void require_free_name(const QString& name) const;
    void require_groups(const QStringList& names) const;
    void validate_binding(const QStringList& targets, const QString& proxy_id) const;
    void bind(const QString& group, const QString& proxy_id);

    ProxyStore proxies_;
};

}  // namespace vantelo
