#include "standin/creator_centre/creator_centre.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QUrl>

#include "base/error.h"
#include "base/resource.h"
#include "base/text.h"
#include "platform/files.h"
#include "standin/creator_centre/routes.h"

namespace vantelo::test {
namespace {

constexpr void (*BUILT_IN[])(CreatorCentre&) = {
    add_account_routes,
    add_publish_routes,
    add_place_routes,
};

const QString RESOURCES = "standin/creator_centre/";
constexpr int COOKIE_SECONDS = 30 * 24 * 3600;

void reply_page(httplib::Response& response, const QString& folder, const Json& site) {
    const QString data = QString::fromUtf8(dump_json(site)).replace('<', "\\u003c");
    QString head = fmt("<style>{}</style><script>const SITE = {};\n{}</script>", resource_text(RESOURCES + "site.css"),
                       data, resource_text(RESOURCES + "site.js"));
    for (const QString& name : QDir(":/" + RESOURCES + folder).entryList(QDir::Files, QDir::Name)) {
        head += fmt(name.endsWith(".css") ? "<style>{}</style>" : "<script>{}</script>",
                    resource_text(RESOURCES + folder + '/' + name));
    }
    const QString html =
        fmt("<!doctype html><html><head><title>抖音创作者中心</title>{}</head><body></body></html>", head);
    response.set_header("Cache-Control", "no-store");
    response.set_content(html.toStdString(), "text/html; charset=utf-8");
}

}  // namespace

CreatorCentre::CreatorCentre(CreatorCentreOptions options) : options_(std::move(options)) {
    if (options_.extend) options_.extend(*this);
    add_login_routes();
    for (const auto add_routes : BUILT_IN) add_routes(*this);
    // Like any web server, it stamps each answer with its own time.
    routes().set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        const QString now = QLocale::c().toString(QDateTime::currentDateTimeUtc(), "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
        response.set_header("Date", now.toStdString());
    });
    load_state();
    // On the port of the earlier start while it is free, so that the profiles' pages are of the same site.
    if (const int port = options_.port != 0 ? options_.port : saved_port_; port == options_.port) {
        server_.start(port);
    } else {
        try {
            server_.start(port);
        } catch (const IoError&) {
            server_.start();
        }
    }
}

void CreatorCentre::load_state() {
    if (!options_.ledger_file.isEmpty() && QFile::exists(options_.ledger_file)) {
        for (const QByteArray& line : platform::read_file(options_.ledger_file).split('\n')) {
            if (const auto entry = try_parse_json(line); entry && entry->is_object()) ledger_.push_back(*entry);
        }
    }
    if (options_.state_file.isEmpty() || !QFile::exists(options_.state_file)) return;
    const Json saved = parse_json(platform::read_file(options_.state_file));
    saved_port_ = to_int(member(saved, "port"), 0);
    for (const Json& state : as_array(member(saved, "accounts"))) {
        CreatorAccount account = CreatorAccount::from_state(state);
        const QString nickname = account.nickname;
        accounts_.insert_or_assign(nickname, std::move(account));
    }
}

void CreatorCentre::save_state() const {
    if (options_.state_file.isEmpty()) return;
    Json accounts = Json::array();
    for (const auto& [nickname, account] : accounts_) accounts.push_back(account.to_state());
    platform::write_file_atomically(options_.state_file,
                                    dump_json({{"port", server_.port()}, {"accounts", accounts}}, 2));
}

bool CreatorCentre::has_account(const QString& nickname) const {
    const std::lock_guard lock(mutex_);
    return accounts_.contains(nickname);
}

void CreatorCentre::add_account(CreatorAccount account) {
    const std::lock_guard lock(mutex_);
    const QString nickname = account.nickname;
    accounts_.insert_or_assign(nickname, std::move(account));
    save_state();
}

CreatorAccount CreatorCentre::account(const QString& nickname) const {
    const std::lock_guard lock(mutex_);
    return accounts_.at(nickname);
}

void CreatorCentre::change(const QString& nickname, const std::function<void(CreatorAccount&)>& edit) {
    const std::lock_guard lock(mutex_);
    edit(accounts_.at(nickname));
    save_state();
}

QString CreatorCentre::login_url(const QString& nickname) const {
    return url("/standin/enter?account=" + QUrl::toPercentEncoding(nickname));
}

Json CreatorCentre::cookies(const QString& nickname) const {
    return Json::array({{{"name", "sessionid"},
                         {"value", account(nickname).session},
                         {"domain", "127.0.0.1"},
                         {"path", "/"},
                         {"httpOnly", true},
                         {"expires", system_clock().epoch() + COOKIE_SECONDS}}});
}

void CreatorCentre::scan_login_code(const QString& nickname) {
    const std::lock_guard lock(mutex_);
    scanned_by_ = nickname;
}

void CreatorCentre::end_sessions(const QString& nickname) {
    change(nickname, [](CreatorAccount& account) {
        account.ended_sessions.push_back(std::exchange(account.session, random_hex_id()));
    });
}

void CreatorCentre::set_visitor_page(const Json& page) {
    const std::lock_guard lock(mutex_);
    visitor_page_ = page;
}

void CreatorCentre::complete_verification(const QString& nickname) {
    change(nickname, [](CreatorAccount& account) {
        account.verification_pending = false;
        for (SiteBlocker* blocker : {&account.blocker_before_click, &account.blocker_after_click}) {
            if (*blocker == SiteBlocker::Sms) *blocker = SiteBlocker::None;
        }
    });
}

std::vector<Json> CreatorCentre::events(const QString& event, const QString& nickname) const {
    const std::lock_guard lock(mutex_);
    std::vector<Json> found;
    std::ranges::copy_if(ledger_, std::back_inserter(found), [&](const Json& entry) {
        return (event.isEmpty() || to_text(entry["event"]) == event) &&
               (nickname.isEmpty() || to_text(entry["account"]) == nickname);
    });
    return found;
}

void CreatorCentre::on_event(std::function<void(const Json&)> observer) {
    const std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void CreatorCentre::record(const QString& event, const QString& nickname, const Json& details) {
    // The centre's own time, by which a day's posts are counted.
    Json entry = {{"event", event}, {"account", nickname}, {"at", QDateTime::currentSecsSinceEpoch()}};
    entry.update(details);
    std::unique_lock lock(mutex_);
    ledger_.push_back(entry);
    if (!options_.ledger_file.isEmpty()) platform::append_to_file(options_.ledger_file, dump_json(entry) + '\n');
    const auto observer = observer_;
    lock.unlock();
    if (observer) observer(entry);
}

std::optional<CreatorAccount> CreatorCentre::account_of(const httplib::Request& request) const {
    const QString cookie = QString::fromStdString(request.get_header_value("Cookie"));
    const std::lock_guard lock(mutex_);
    for (const auto& [nickname, account] : accounts_) {
        if (cookie.contains("sessionid=" + account.session)) return account;
    }
    return std::nullopt;
}

std::optional<CreatorAccount> CreatorCentre::former_account_of(const httplib::Request& request) const {
    const QString cookie = QString::fromStdString(request.get_header_value("Cookie"));
    const std::lock_guard lock(mutex_);
    for (const auto& [nickname, account] : accounts_) {
        for (const QString& ended : account.ended_sessions) {
            if (cookie.contains("sessionid=" + ended)) return account;
        }
    }
    return std::nullopt;
}

httplib::Server::Handler CreatorCentre::logged_in(AccountHandler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        const auto account = account_of(request);
        if (!account) return reply_json(response, {{"status_code", 8}}, 401);
        handler(*account, request, response);
    };
}

void CreatorCentre::add_page(const char* path_pattern, const QString& folder, bool shown_after_login_ends) {
    routes().Get(path_pattern, [=, this](const httplib::Request& request, httplib::Response& response) {
        const auto visitor = account_of(request);
        if (const auto former = visitor ? std::nullopt : former_account_of(request);
            former && shown_after_login_ends && is_truthy(member(former->page, "logged_out_home"))) {
            Json site = former->to_json();
            site["logged_out"] = true;
            return reply_page(response, folder, site);
        }
        if (!visitor) return response.set_redirect("/login");
        record("page", visitor->nickname, {{"path", request.target}});
        reply_page(response, folder, account(visitor->nickname).to_json());
    });
}

void CreatorCentre::log_in(const QString& nickname, httplib::Response& response) const {
    const QString cookie = fmt("sessionid={}; Path=/; HttpOnly; Max-Age={}", account(nickname).session, COOKIE_SECONDS);
    response.set_header("Set-Cookie", cookie.toStdString());
}

void CreatorCentre::add_login_routes() {
    routes().Get("/", [](const auto&, auto& response) { response.set_redirect("/creator-micro/home"); });
    routes().Get("/login", [this](const httplib::Request& request, httplib::Response& response) {
        const auto former = former_account_of(request);
        std::unique_lock lock(mutex_);
        const Json page = former ? former->page : visitor_page_;
        lock.unlock();
        reply_page(response, "login", {{"options", page}});
    });
    routes().Get("/standin/enter", [this](const httplib::Request& request, httplib::Response& response) {
        log_in(QString::fromStdString(request.get_param_value("account")), response);
        response.set_redirect("/creator-micro/home");
    });
    routes().Post("/standin/scanned", [this](const auto&, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        const QString nickname = std::exchange(scanned_by_, {});
        lock.unlock();
        if (!nickname.isEmpty()) log_in(nickname, response);
        reply_json(response, {{"scanned", !nickname.isEmpty()}});
    });
}

}  // namespace vantelo::test
