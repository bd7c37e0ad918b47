// Real Chromium for tests, kept off the network and on a temporary profile.
#pragma once

#include "browser/browser.h"
#include "platform/process.h"
#include "support/temp_dir.h"

namespace vantelo::test {

// An executable to use as `chrome_path`. It becomes Chromium under the same process id, always headless, with the
// background networking off and with no host name resolving but localhost and *.vantelo.test (to 127.0.0.1).
QString chromium_wrapper();

// Limits that a loaded machine does not run into by accident.
inline constexpr browser::Timeouts PATIENT_TIMEOUTS{.lookup = 30s, .load = 60s, .script = 60s};

// A running Chromium on a port of its own choice; killed with the object. It trusts the HTTPS test servers.
class Chromium {
public:
    explicit Chromium(const QStringList& extra_arguments = {});
    Chromium(const Chromium&) = delete;
    Chromium& operator=(const Chromium&) = delete;
    ~Chromium();

    // A new session with PATIENT_TIMEOUTS: chromium.attach(clock).latest_tab()
    browser::Browser attach(Clock& clock = system_clock(), const StopToken& stop = {}) const;

    const QString& websocket_url() const { return websocket_url_; }
    int port() const { return port_; }
    const platform::Process& process() const { return process_; }

private:
    TempDir profile_;
    platform::Process process_;
    int port_ = 0;
    QString websocket_url_;
};

// Replaces the page's document by `html`, and runs its scripts.
void show_html(const browser::Page& page, const QString& html);

}  // namespace vantelo::test
