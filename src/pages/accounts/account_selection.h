// The ticks of the accounts page. They go by profile folder, so they survive paging, filtering and renaming.
#pragma once

#include <QSet>
#include <vector>

#include "store/account.h"

namespace vantelo::pages {

class AccountSelection {
public:
    // Forgets the accounts that are gone, and ticks those that are seen for the first time and are logged in.
    void follow(const std::vector<Account>& accounts);

    void set_ticked(const QString& profile_dir, bool ticked);
    bool is_ticked(const QString& profile_dir) const { return selected_profiles_.contains(profile_dir); }
    // Unticks them when all are ticked, else ticks them.
    void toggle_all(const QStringList& profile_dirs);

    QStringList selected_account_profiles() const { return selected_profiles_.values(); }
    std::vector<Account> selected_accounts(std::vector<Account> accounts) const;

private:
    QSet<QString> selected_profiles_;
    QSet<QString> known_profiles_;
};

// One account's memberships, or the groups that all of `accounts` share.
QStringList shared_groups(const std::vector<Account>& accounts, const QStringList& group_names);

}  // namespace vantelo::pages
