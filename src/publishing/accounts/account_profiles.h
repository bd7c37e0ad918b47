// Creates and deletes accounts together with their Chrome profile folders.
#pragma once

#include "publishing/accounts/visible_browsers.h"

namespace vantelo::publishing {

class AccountProfiles {
public:
    // Creates `profile_root`.
    AccountProfiles(const AccountContext& context, VisibleBrowsers& browsers, const QString& profile_root);

    // Opens the account that already has this label, or makes one and starts its Chrome for the operator to log in.
    Account create_and_launch(const QString& group, const QString& label, const StopToken& stop);

    // Whether the folder lies inside the profile root. Imported accounts may keep theirs elsewhere.
    bool profile_is_managed(const QString& profile_dir) const;
    // Deletes the folder only when it is managed, and says whether it was. The record stays when that fails.
    bool delete_account(const Account& account);
    // After a login took another record over: the sentence that tells the operator which account was updated and
    // where its former profile folder is. The folder stays.
    QString describe_absorbed(const Account& absorbed, const Account& account) const;
    // The former folder when it is ours, is there and no record uses it any more; the operator may delete it.
    QString deletable_former_profile(const Account& absorbed) const;
    // Deletes that folder unless a browser uses it, and says what became of it.
    QString delete_former_profile(const Account& absorbed);

private:
    std::optional<Account> account_with_label(const QString& label) const;
    Account new_record(const QString& group, const QString& label) const;
    void create_profile_and_start(const Account& account);

    const AccountContext& context_;
    VisibleBrowsers& browsers_;
    const QString profile_root_;
};

}  // namespace vantelo::publishing
