// What the accounts page and its dialogs work with.
#pragma once

#include "base/error.h"
#include "publishing/accounts/account_service.h"
#include "shell/prompts.h"

namespace vantelo::pages {

// All three outlive the dialogs, and the background work that a closed dialog leaves behind.
struct AccountTools {
    JsonStore& store;
    publishing::AccountService& service;
    shell::Prompts& prompts;

    // Runs `change`. When it is refused, shows the reason in a warning under `title` and returns false.
    template <typename Change>
    bool attempt(const QString& title, Change change) const {
        try {
            change();
            return true;
        } catch (const Error& error) {
            prompts.warning(title, error.message());
            return false;
        }
    }
};

}  // namespace vantelo::pages
