// Checks the logins of many accounts, four at a time.
#pragma once

#include <functional>
#include <vector>

#include "publishing/accounts/login_check.h"

namespace vantelo::pages {

struct CheckedAccount {
    QString name;
    publishing::LoginCheckResult login;
};

using LoginChecker = std::function<publishing::LoginCheckResult(const Account&)>;
using LoginProgress = std::function<void(int completed, const CheckedAccount& latest)>;

// Accounts that share a profile or a debug port are never checked together: one would read the other's login.
// A cancel lets the running checks finish and skips the rest. Both functions are called from several threads.
std::vector<CheckedAccount> check_logins(const std::vector<Account>& accounts, const LoginChecker& check,
                                         const LoginProgress& progress, const StopToken& cancel);

struct PreflightOutcome {
    int account_count = 0;
    int task_count = 0;
    std::vector<CheckedAccount> results;
    QStringList errors;
    bool cancelled = false;

    QString text() const;
};

}  // namespace vantelo::pages
