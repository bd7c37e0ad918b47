// The account list. Profile folders are compared as exact texts.
#pragma once

#include <QHash>
#include <vector>

#include "store/account.h"
#include "store/config/config_document.h"

namespace vantelo {

class AccountStore : ConfigSection {
public:
    explicit AccountStore(ConfigDocument& document) : ConfigSection(document) {}

    // In display order. Throws TypeError for a stored row that is no account.
    std::vector<Account> accounts() const;
    // By name, the first account in display order of each of these names that has one. Only those rows are read.
    QHash<QString, Account> accounts_named(const QStringList& names) const;

    // Merges into the account with the same profile folder or Douyin number. An empty value never clears a stored
    // one, and an account that names only its primary group keeps its stored groups.
    void upsert_account(const Account& account);
    // Changes the record as it is stored now, in one step, and merges it like upsert_account. False when it is gone.
    bool update_account(const QString& profile_dir, const std::function<void(Account&)>& change);
    void delete_account(const QString& profile_dir);
    void set_account_remark(const QString& profile_dir, const QString& remark);
    // One place up (-1) or down (1); neighbours move as a block.
    void move_accounts(const QStringList& profile_dirs, int direction);
};

}  // namespace vantelo
