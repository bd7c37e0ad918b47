#include "pages/accounts/account_selection.h"

namespace vantelo::pages {

void AccountSelection::follow(const std::vector<Account>& accounts) {
    QSet<QString> present;
    for (const Account& account : accounts) {
        present.insert(account.profile_dir);
        if (!known_profiles_.contains(account.profile_dir) && account.status == ACCOUNT_STATUS_LOGGED_IN)
            selected_profiles_.insert(account.profile_dir);
    }
    selected_profiles_.intersect(present);
    known_profiles_ = present;
}

void AccountSelection::set_ticked(const QString& profile_dir, bool ticked) {
    if (ticked) {
        selected_profiles_.insert(profile_dir);
    } else {
        selected_profiles_.remove(profile_dir);
    }
}

void AccountSelection::toggle_all(const QStringList& profile_dirs) {
    const bool all = std::ranges::all_of(profile_dirs, [this](const QString& profile) { return is_ticked(profile); });
    for (const QString& profile : profile_dirs) set_ticked(profile, !all);
}

std::vector<Account> AccountSelection::selected_accounts(std::vector<Account> accounts) const {
    std::erase_if(accounts, [this](const Account& account) { return !is_ticked(account.profile_dir); });
    return accounts;
}

QStringList shared_groups(const std::vector<Account>& accounts, const QStringList& group_names) {
    if (accounts.size() == 1) return accounts.front().groups;
    QStringList shared;
    for (const QString& group : group_names) {
        if (std::ranges::all_of(accounts, [&](const Account& account) { return account.belongs_to_group(group); }))
            shared << group;
    }
    return shared;
}

}  // namespace vantelo::pages
