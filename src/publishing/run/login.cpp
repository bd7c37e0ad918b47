#include "publishing/run/login.h"

#include "publishing/accounts/cookie_secret.h"
#include "store/rules/publish_errors.h"

namespace vantelo::publishing {
namespace {

constexpr Seconds PAGE_LIMIT = 20s;
constexpr Seconds RESTORE_LIMIT = 15s;

bool demands_login(const PageText& page) {
    return creator_login_required(page.url, page.body);
}

void pause(const RunContext& run, Seconds duration) {
    if (!run.clock.sleep(duration, run.stop)) throw StoppedError();
}

PageText await_readable_page(const RunContext& run) {
    for (const Deadline deadline(run.clock, PAGE_LIMIT); !deadline.expired(); pause(run, 250ms)) {
        if (const auto page = readable_page(run)) return *page;
    }
    throw RuntimeError("浏览器打开发布页后 20 秒内没有显示任何内容，请检查网络和该账号的代理。");
}

bool await_login(const RunContext& run) {
    for (const Deadline deadline(run.clock, RESTORE_LIMIT); !deadline.expired();) {
        pause(run, 750ms);
        if (const auto page = readable_page(run); page && !demands_login(*page)) return true;
    }
    return false;
}

void report_restored_login(const RunContext& run) {
    const Json cookies = run.session.cookies();
    run.store.upsert_account([&](Account& account) {
        if (!cookies.empty()) account.cookie_secret = protect_cookies(cookies);
        account.status = ACCOUNT_STATUS_LOGGED_IN;
        account.status_detail = "发布页掉线后已用本机加密 Cookie 恢复一次";
    });
    run.log("检测到发布页掉线，已使用本机加密 Cookie 恢复登录");
}

bool restore_saved_account_cookies(const RunContext& run) {
    const QString backup = run.store.account().cookie_secret;
    if (backup.isEmpty()) return false;
    try {
        const Json cookies = unprotect_cookies(backup);
        if (cookies.empty()) return false;
        run.session.set_cookies(cookies);
        run.open_upload_page();
        if (!await_login(run)) return false;
        report_restored_login(run);
        return true;
    } catch (const StoppedError&) {
        throw;
    } catch (const Error& error) {
        run.log("本机加密 Cookie 恢复未成功：{}", error.message());
        return false;
    }
}

}  // namespace

std::optional<PageText> readable_page(const RunContext& run) {
    try {
        const PageText page = run.session.read_page();
        return page.readable() ? std::optional(page) : std::nullopt;
    } catch (const BrowserConnectionLost&) {
        throw;
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool ensure_logged_in(const RunContext& run) {
    return !demands_login(await_readable_page(run)) || restore_saved_account_cookies(run);
}

}  // namespace vantelo::publishing
