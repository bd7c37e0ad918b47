// A tab of a fresh Chromium, and a server for the pages that need an address.
#pragma once

#include "support/browser/chromium.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/http_server.h"

namespace vantelo::test {

class BrowserTest : public testing::Test {
protected:
    void serve(const char* path, const QString& html) {
        server.routes().Get(path, [html](const auto&, auto& response) {
            response.set_content(html.toStdString(), "text/html; charset=utf-8");
        });
    }

    Json evaluate(const QString& expression) const { return page.run(browser::Script("() => " + expression)); }
    browser::Element by_id(const QString& id) const { return page.get(browser::Locator::id(id)); }

    FastClock clock{10};
    StopToken stop;
    HttpServer server;
    Chromium chromium;
    browser::Browser browser = chromium.attach(clock, stop);
    browser::Page page = browser.latest_tab();
};

}  // namespace vantelo::test
