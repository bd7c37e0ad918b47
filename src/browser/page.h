// One tab of the browser. This header brings in all that a page step needs.
#pragma once

#include "browser/frame.h"
#include "browser/keyboard.h"
#include "browser/listener.h"

namespace vantelo::browser {

struct NavigateOptions {
    // Further attempts after a failed one.
    int retries = 0;
    Seconds retry_pause = 1s;
    // For each attempt; by default Timeouts::load.
    std::optional<Seconds> limit = std::nullopt;
    // Otherwise it returns as soon as the new document has replaced the old one.
    bool wait_for_load = false;
};

struct Navigation {
    // Empty on success; else the browser's reason, such as "net::ERR_PROXY_CONNECTION_FAILED" or "net::ERR_TIMED_OUT".
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// It follows the tab through navigations and keeps the connection open. The page's dialogs are accepted.
class Page : public Frame {
public:
    explicit Page(std::shared_ptr<Session> session);

    // A page that cannot be reached is an outcome, not an error: the tab then shows the browser's error page.
    Navigation navigate(const QString& url, const NavigateOptions& options = {}) const;
    Navigation reload(const NavigateOptions& options = {}) const;
    // False when `limit` (by default Timeouts::load) passes first.
    bool wait_for_load(std::optional<Seconds> limit = {}) const;

    Keyboard keyboard() const;
    // Responses whose address contains `url_part`; an empty `method` means any.
    [[nodiscard]] ResponseListener listen(const QString& url_part, const QString& method = {}) const;

    // Every cookie of every domain: an array of the protocol's own objects ("name", "value", "domain", "path",
    // "expires", "httpOnly", "secure", "sameSite", ...), which set_cookies takes back as they are.
    Json cookies() const;
    // Cookies that the browser refuses are passed over. Returns how many it took.
    int set_cookies(const Json& cookies) const;

    // The full page as PNG. save_screenshot creates the folders above the file.
    QByteArray screenshot() const;
    void save_screenshot(const QString& path) const;

    // A raw protocol command; returns its result.
    Json command(const QString& method, const Json& parameters = Json::object(),
                 std::optional<Seconds> limit = {}) const;

    QString tab_id() const;
    void close() const;
};

}  // namespace vantelo::browser
