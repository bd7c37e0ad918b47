#include "publishing/accounts/login_check.h"

#include <QScopeGuard>
#include <QUrl>

#include "base/text.h"
#include "publishing/accounts/visible_browsers.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/chrome/profile_processes.h"

namespace vantelo::publishing {
namespace {

constexpr int MAX_READS = 20;
constexpr int AGREEING_READS = 3;
constexpr Seconds READ_INTERVAL = 500ms;

enum class Route { Login, Account, Other };

// An account's address shows a login form to a browser whose login has ended, with what it remembers of the account.
class RouteReader {
public:
    RouteReader(const AccountContext& context, int port, const StopToken& stop)
        : context_(context), port_(port), stop_(stop), creator_host_(QUrl(context.endpoints.creator_base_url).host()) {}

    // Throws Error.
    Route read() {
        Route route = Route::Other;
        for (const browser::TabInfo& target : devtools_targets(port_)) {
            const QString url = target.url.toLower();
            if (!url.contains(creator_host_)) continue;
            if (url.contains("/login") || target.title.contains("登录")) return Route::Login;
            // Until the site has answered, a tab shows the address that was asked for, and at most that as its title.
            const bool answered = !url.contains(target.title.toLower());
            if (!answered || !url.contains("/creator-micro/")) continue;
            const Route shown = route_shown(target);
            if (shown == Route::Login) return shown;
            if (shown == Route::Account) route = shown;
        }
        return route;
    }

private:
    Route route_shown(const browser::TabInfo& target) {
        static const auto STATE =
            browser::Script::load("publishing/accounts/scripts/login_state.js",
                                  {"creator_page/scripts/prelude.js", "publishing/accounts/scripts/login_signs.js"});
        if (!browser_) browser_ = attach_to_debug_port(port_, TIMEOUTS, context_.clock, stop_);
        const Json state = browser_->tab(target.id).run(STATE);
        if (!as_array(member(state, "login_signs")).empty()) return Route::Login;
        return to_bool(member(state, "settled"), false) ? Route::Account : Route::Other;
    }

    static constexpr browser::Timeouts TIMEOUTS{.lookup = 2s, .load = 5s, .script = 3s};
    const AccountContext& context_;
    const int port_;
    const StopToken& stop_;
    const QString creator_host_;
    std::optional<browser::Browser> browser_;
};

// Throws the last obstacle when the reads come to no decision.
bool watch_route(const AccountContext& context, int port, const StopToken& stop) {
    constexpr const char* NO_ACCOUNT_PAGE = "尚未检测到创作者中心账号页面";
    QString last_error = NO_ACCOUNT_PAGE;
    RouteReader reader(context, port, stop);
    for (int reads = 0, agreeing = 0; reads < MAX_READS; ++reads) {
        try {
            const Route route = reader.read();
            if (route == Route::Login) return false;
            agreeing = route == Route::Account ? agreeing + 1 : 0;
            if (agreeing == AGREEING_READS) return true;
            if (agreeing == 0) last_error = NO_ACCOUNT_PAGE;
        } catch (const Error& error) {
            last_error = error.message();
        }
        if (!context.clock.sleep(READ_INTERVAL, stop)) throw StoppedError();
    }
    throw TimeoutError(last_error);
}

bool is_logged_in(const AccountContext& context, const Account& account, const StopToken& stop) {
    if (account_devtools_ready(account)) return watch_route(context, account.port, stop);

    const auto chrome = platform::Process::start(gated_chrome_command(context, account, ChromeUse::LoginCheck));
    const auto close_chrome = qScopeGuard([&] {
        close_profile_chrome(account.profile_dir);
        chrome.terminate();  // it may not have come as far as showing the profile
    });
    if (!wait_for_account_devtools(account, 15s, context.clock, stop)) throw TimeoutError("账号检测浏览器启动超时");
    return watch_route(context, account.port, stop);
}

LoginCheckResult store_decision(JsonStore& store, const Account& account, bool logged_in) {
    bool never_logged_in = false;
    store.update_account(account.profile_dir, [&](Account& stored) {
        // The login page of an account that has never logged in is no lost login.
        never_logged_in = !logged_in && stored.status == ACCOUNT_STATUS_WAITING;
        if (never_logged_in) {
            stored.status_detail = "尚未登录：创作者中心显示登录页";
            return;
        }
        stored.status = logged_in ? ACCOUNT_STATUS_LOGGED_IN : ACCOUNT_STATUS_LOGIN_LOST;
        stored.status_detail = logged_in ? "创作者中心账号路由可访问" : "创作者中心已经跳转登录页";
    });
    if (never_logged_in) return {false, "尚未登录，请在账号中心扫码登录"};
    return {logged_in, logged_in ? "登录正常，创作者中心账号路由可访问" : "登录失效，需要重新扫码登录"};
}

// A check that saw nothing does not overturn an earlier decision.
LoginCheckResult store_undecided(JsonStore& store, const Account& account, const QString& error) {
    const QString detail = fmt("本次网络/CDP检测超时：{}", error);
    store.update_account(account.profile_dir, [&](Account& stored) {
        if (stored.status == ACCOUNT_STATUS_LOGGED_IN) {
            stored.status_detail = detail + "；最近一次发布会话登录验证正常";
        } else if (stored.status == ACCOUNT_STATUS_LOGIN_LOST) {
            stored.status_detail = detail + "；保留最近一次明确的登录失效结果";
        } else {
            stored.status = ACCOUNT_STATUS_CHECK_TIMED_OUT;
            stored.status_detail = detail + "；不代表账号掉线，发布或巡检时会再次验证";
        }
    });
    return {false, detail};
}

}  // namespace

LoginCheckResult validate_login(const AccountContext& context, const Account& account, const StopToken& stop) {
    bool logged_in = false;
    try {
        logged_in = is_logged_in(context, account, stop);
    } catch (const browser::StopRequested&) {
        throw StoppedError();
    } catch (const Error& error) {
        stop.throw_if_stopped();
        return store_undecided(context.store, account, error.message());
    }
    return store_decision(context.store, account, logged_in);
}

}  // namespace vantelo::publishing
