#include "violation/scan/profile_browsers.h"

#include "publishing/chrome/publishing_browser.h"

namespace vantelo::violation {

browser::Browser ProfileBrowsers::open(const Account& account, const LogSink& log) {
    return publishing::PublishingBrowser(endpoints_, publishing::gated_proxy(store_, clock_), log, clock_)
        .open(account, true)
        .browser;
}

void ProfileBrowsers::close(const Account& account) {
    publishing::close_profile_chrome(account.profile_dir);
}

}  // namespace vantelo::violation
