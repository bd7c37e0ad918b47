// The light login check: where the creator centre sends the account's browser, and whether the page there asks for a
// login.
#pragma once

#include "publishing/accounts/account_context.h"

namespace vantelo::publishing {

struct LoginCheckResult {
    // False also when the check came to no decision.
    bool logged_in = false;
    QString detail;
};

// Starts and closes a headless Chrome unless the account's own is open, and stores the account's status. A refused
// proxy or a missing Chrome is a result, not an error.
LoginCheckResult validate_login(const AccountContext& context, const Account& account, const StopToken& stop);

}  // namespace vantelo::publishing
