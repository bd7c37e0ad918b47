// After the operator has logged in: stores who the account is, and a backup of its cookies.
#pragma once

#include "publishing/accounts/visible_browsers.h"

namespace vantelo::publishing {

struct ConfirmLoginOptions {
    // Only after a success.
    bool close_browser = true;
    // Read the tab in front first, whatever site it shows.
    bool navigate_visible = false;
};

struct ConfirmedLogin {
    // Saved, and bearing its nickname.
    Account account;
    // Another record that already had the Douyin number read, as it was before it took this login over: the stored
    // rows keep one account per number, so that record now has this account's profile folder and port.
    std::optional<Account> absorbed;
    // For the operator, when a record was absorbed: which one, and where its old profile folder is.
    QString notice;
    // That folder, when it is ours and the operator may delete it (AccountService::delete_former_profile).
    QString former_profile;
};

// Opens the account's window when it is not open.
ConfirmedLogin confirm_login(const AccountContext& context, VisibleBrowsers& browsers, Account account,
                             const ConfirmLoginOptions& options, const StopToken& stop);

}  // namespace vantelo::publishing
