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

// Opens the account's window when it is not open. Returns the saved account, which now bears its nickname.
Account confirm_login(const AccountContext& context, VisibleBrowsers& browsers, Account account,
                      const ConfirmLoginOptions& options, const StopToken& stop);

}  // namespace vantelo::publishing
