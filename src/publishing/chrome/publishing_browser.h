// Starts an account's own Chrome afresh and attaches to it, for publishing runs and violation scans.
#pragma once

#include <functional>
#include <map>

#include "base/endpoints.h"
#include "browser/browser.h"
#include "publishing/chrome/profile_processes.h"
#include "publishing/proxy/proxy_gate.h"

namespace vantelo::publishing {

// A control session and the tab to work in. Dropping it leaves Chrome running; `browser.quit()` ends it.
struct BrowserSession {
    browser::Browser browser;
    browser::Page page;
};

// What is known of an account's Chrome after the connection was lost.
struct BrowserProcessDiagnostic {
    // The process that was started last; 0 when none was.
    platform::ProcessId tracked_pid = 0;
    // Nothing while it runs.
    std::optional<int> tracked_exit_code;
    std::vector<platform::ProcessId> profile_process_pids;
    bool devtools_ready = false;
    int port = 0;
};

// For one thread. It starts nothing until it is asked, and never ends a Chrome when it is destroyed.
class PublishingBrowser {
public:
    using Log = std::function<void(const QString& line)>;
    // Opens the upload page, with the saved cookies if it demands a login. False when the login stays lost.
    using EnterLoggedIn = std::function<bool(const BrowserSession& fresh)>;

    // `proxy` is fixed_proxy(...) in a worker and gated_proxy(...) beside the store. The sessions obey `clock` and
    // `stop`.
    PublishingBrowser(Endpoints endpoints, ProxySource proxy, Log log, Clock& clock, StopToken stop = {});

    // Closes a Chrome that runs on the profile, starts a new one on the blank page and attaches. Throws Error, and on a
    // stop StoppedError. A Chrome that was too slow to start is left running.
    BrowserSession open(const Account& account, bool headless);

    // A new session on the upload page in place of a lost one. Throws CreatorLoginRequired, and what `open` and
    // `enter_logged_in` throw.
    BrowserSession rebuild_publish_browser(const BrowserSession& lost, const Account& account, bool headless,
                                           const EnterLoggedIn& enter_logged_in);

    BrowserProcessDiagnostic browser_process_diagnostic(const Account& account) const;

    // The Chromes started from now on end when this process ends, however it ends. For those of the window, which would
    // otherwise outlive it: a worker ends its own when its run stops.
    void end_browsers_with_this_process() { ends_with_this_process_ = true; }

private:
    void launch_profile_chrome(const Account& account, bool headless);
    std::optional<BrowserSession> try_attach(const Account& account) const;
    void log(const Account& account, const QString& text) const;

    Endpoints endpoints_;
    ProxySource proxy_;
    Log log_;
    Clock& clock_;
    StopToken stop_;
    bool ends_with_this_process_ = false;
    // By normalised profile folder.
    std::map<QString, platform::Process> browser_processes_;
};

}  // namespace vantelo::publishing
