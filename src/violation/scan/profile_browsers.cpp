#include "violation/scan/profile_browsers.h"

#include "publishing/chrome/publishing_browser.h"

namespace vantelo::violation {

browser::Browser ProfileBrowsers::open(const Account& account, const LogSink& log) {
    publishing::PublishingBrowser browsers(endpoints_, publishing::gated_proxy(store_, clock_), log, clock_);
    // However the window ends, a scan's Chrome must not go on without it.
    browsers.end_browsers_with_this_process();
    return browsers.open(account, true).browser;
}

void ProfileBrowsers::close(const Account& account) {
    publishing::close_profile_chrome(account.profile_dir);
}

}  // namespace vantelo::violation
