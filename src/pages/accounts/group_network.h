// Changes the network of a group and of the groups linked with it. Their browsers are closed first, so that none runs
// on with the old network.
#pragma once

#include "store/config/json_store.h"

namespace vantelo::pages {

class GroupNetwork {
public:
    GroupNetwork(JsonStore& store, const QString& group)
        : store_(store), group_(group), linked_groups_(store.linked_groups_for_group(group)) {}

    const QStringList& linked_groups() const { return linked_groups_; }
    // Whether there are linked groups, and binding would change one of the set.
    bool binding_needs_consent(const QString& proxy_id) const;

    // The empty id is the direct connection. Returns the number of accounts concerned. Both throw ValueError.
    int bind(const QString& proxy_id);
    void set_proxy_enabled(bool enabled);

private:
    int close_browsers() const;

    JsonStore& store_;
    const QString group_;
    const QStringList linked_groups_;
};

}  // namespace vantelo::pages
