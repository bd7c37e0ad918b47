// A creator centre on loopback: accounts with a login by cookie, the upload pages and the works list. What it was
// sent is in its ledger, which is what tests assert on.
//
//   CreatorCentre centre;
//   centre.add_account({.nickname = "小店"});
//   page.navigate(centre.login_url("小店"));  // or page.set_cookies(centre.cookies("小店"))
//   ... use centre.url() as creator_base_url ...
//   centre.events("publish_click")
//
// A page is site.js and then every script in the folder of its name, so a new file there extends it.
#pragma once

#include <mutex>

#include "base/clock.h"
#include "standin/creator_centre/creator_account.h"
#include "support/http_server.h"

namespace vantelo::test {

class CreatorCentre;

struct CreatorCentreOptions {
    int port = 0;
    // Also gets the ledger, one JSON line for each event. An earlier ledger there is read back and goes on.
    QString ledger_file = {};
    // The accounts, their works and logins, written on every change and read back at the start when it exists.
    QString state_file = {};
    // Dates the works.
    Clock& clock = system_clock();
    // Adds routes before the server starts. They win over the built-in ones.
    std::function<void(CreatorCentre&)> extend = {};
};

// Any thread may call. Accounts are named by their nickname.
class CreatorCentre {
public:
    explicit CreatorCentre(CreatorCentreOptions options = {});
    ~CreatorCentre() { server_.stop(); }

    QString url(const QString& path = {}) const { return server_.url(path); }
    int port() const { return server_.port(); }
    // Down, as a site that has gone away: connections are refused until it is back on the same port.
    void go_down() { server_.stop(); }
    void come_back() { server_.start(server_.port()); }

    void add_account(CreatorAccount account);
    bool has_account(const QString& nickname) const;
    CreatorAccount account(const QString& nickname) const;
    // Switches hold from the next page load or click on.
    void change(const QString& nickname, const std::function<void(CreatorAccount&)>& edit);

    // Opening this address logs a browser in, with a cookie that outlives it.
    QString login_url(const QString& nickname) const;
    // The same cookie, as the array that Page::set_cookies takes.
    Json cookies(const QString& nickname) const;
    // Logs in the next browser that shows the login page, as its owner's phone would.
    void scan_login_code(const QString& nickname);
    // The cookies handed out so far stop working.
    void end_sessions(const QString& nickname);
    // Page switches for a browser that has no login, where its cookies name none: the login page's dialect.
    void set_visitor_page(const Json& page);
    // The owner passes the SMS check: open pages drop the dialog, and the SMS switches go off.
    void complete_verification(const QString& nickname);

    // Each event has "event" and "account", and
    //   page           "path"
    //   user_info      "user_agent", "referer"
    //   upload         "kind" (video, image, cover), "name", "size", "sha256"
    //   publish_click  "form" (every value; see upload/), "listed" (whether it became a work)
    //   place_search   "keywords", "scope", "city_code", "city_name"
    //   action         "type", "target": each click and input, for accounts with the page switch "trace_actions"
    // An empty filter takes all.
    std::vector<Json> events(const QString& event = {}, const QString& nickname = {}) const;
    // Runs on the server's thread for each event, before the request is answered.
    void on_event(std::function<void(const Json&)> observer);

    // For routes.
    using AccountHandler = std::function<void(const CreatorAccount&, const httplib::Request&, httplib::Response&)>;
    httplib::Server& routes() { return server_.routes(); }
    const Clock& clock() const { return options_.clock; }
    std::optional<CreatorAccount> account_of(const httplib::Request& request) const;
    // The account whose ended login the request's cookie holds.
    std::optional<CreatorAccount> former_account_of(const httplib::Request& request) const;
    // Answers 401 without a login.
    httplib::Server::Handler logged_in(AccountHandler handler);
    // Serves the scripts of `folder`, which see the account as SITE; leads to the login page without a login. With
    // `shown_after_login_ends`, a browser whose login has ended gets the page for an account that has the page switch
    // logged_out_home, with SITE.logged_out set.
    void add_page(const char* path_pattern, const QString& folder, bool shown_after_login_ends = false);
    void record(const QString& event, const QString& nickname, const Json& details = Json::object());

private:
    void add_login_routes();
    void log_in(const QString& nickname, httplib::Response& response) const;
    void load_state();
    // Under the mutex.
    void save_state() const;

    CreatorCentreOptions options_;
    mutable std::mutex mutex_;
    std::map<QString, CreatorAccount> accounts_;
    QString scanned_by_;
    Json visitor_page_ = Json::object();
    std::vector<Json> ledger_;
    std::function<void(const Json&)> observer_;
    int saved_port_ = 0;
    HttpServer server_;
};

}  // namespace vantelo::test
