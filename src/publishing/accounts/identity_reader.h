// Finds out who is logged in to a running browser, without navigating, reloading or opening a page.
#pragma once

#include "browser/browser.h"
#include "publishing/accounts/identity.h"

namespace vantelo::publishing {

// For one reading.
class IdentityReader {
public:
    // With `use_visible_tab` the tab in front counts too, whatever site it shows. Throws Error when there is no tab.
    IdentityReader(const AccountContext& context, Account account, const browser::Browser& browser,
                   bool use_visible_tab, StopToken stop);

    // The user-info endpoint decides when it answers for the browser's cookies. Only when it does not, the tabs tell
    // (the logged-in user's own card, and nothing on a page that shows a login), and at last the cookie backup.
    // Throws Error with the reason when none of them names the account.
    AccountIdentity read();
    Json cookies() const;

private:
    AccountIdentity inspect(const std::vector<browser::TabInfo>& tabs);
    AccountIdentity inspect_tab(const browser::TabInfo& tab);
    AccountIdentity ask_with_browser_cookies();
    void compare_with_page(const AccountIdentity& answer);
    AccountIdentity watch_tabs();
    AccountIdentity restore_cookie_backup();
    RequestOrigin origin_of(const browser::TabInfo& tab) const;
    browser::Page any_page() const;
    QString failure_reason() const;

    const AccountContext& context_;
    const Account account_;
    const browser::Browser browser_;
    const StopToken stop_;
    std::optional<browser::TabInfo> visible_tab_;
    std::vector<browser::TabInfo> creator_tabs_;
    bool login_page_seen_ = false;
    bool network_error_seen_ = false;
    bool several_accounts_seen_ = false;
    QString backend_error_;
};

}  // namespace vantelo::publishing
