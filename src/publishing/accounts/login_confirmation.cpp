#include "publishing/accounts/login_confirmation.h"

#include "base/text.h"
#include "platform/files.h"
#include "publishing/accounts/cookie_secret.h"
#include "publishing/accounts/identity_reader.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/chrome/profile_processes.h"
#include "store/config/account_rows.h"

namespace vantelo::publishing {
namespace {

constexpr browser::Timeouts TIMEOUTS{.lookup = 10s, .load = 15s, .script = 10s};
const QString NOT_READ = "未读取到";

Account with_open_browser(VisibleBrowsers& browsers, Account account, Clock& clock, const StopToken& stop) {
    if (wait_for_account_devtools(account, 2500ms, clock, stop)) return account;
    account = browsers.open_visual(account, stop);
    if (wait_for_account_devtools(account, 20s, clock, stop)) return account;
    throw RuntimeError(fmt(
        "账号浏览器窗口已尝试打开，但调试端口 {} 尚未就绪。请关闭该账号的 Chrome 窗口后重试；软件会继续复用原账号目录和登录状态。",
        account.port));
}

QString back_up_cookies(const IdentityReader& reader) {
    try {
        return protect_cookies(reader.cookies());
    } catch (const Error& error) {
        throw RuntimeError(fmt("账号信息已读取，但完整 Cookie 加密保存失败：{}", error.message()));
    }
}

// The record on another profile folder that the saved number will merge this account into.
std::optional<Account> holder_of_number(const JsonStore& store, const QString& number, const QString& profile_dir) {
    if (!is_readable_douyin_id(number)) return std::nullopt;
    for (const Account& other : store.accounts()) {
        if (trim(other.douyin_id) == trim(number) &&
            platform::path_key(other.profile_dir) != platform::path_key(profile_dir))
            return other;
    }
    return std::nullopt;
}

std::optional<Account> save_identity(JsonStore& store, Account& account, IdentityReader reader) {
    const AccountIdentity identity = reader.read();
    std::optional<Account> absorbed = holder_of_number(store, identity.douyin_id, account.profile_dir);
    const QString cookie_secret = back_up_cookies(reader);
    const auto apply = [&](Account& record) {
        record.name = identity.nickname;
        record.douyin_id = first_non_empty({identity.douyin_id, NOT_READ});
        record.followers = first_non_empty({identity.followers, NOT_READ});
        record.cookie_secret = cookie_secret;
        record.status = ACCOUNT_STATUS_LOGGED_IN;
        account = record;
    };
    if (!store.update_account(account.profile_dir, apply))
        throw RuntimeError(fmt("账号“{}”已被删除，读取到的账号信息没有保存。", account.name));
    return absorbed;
}

// A Chrome that is asked to quit needs a moment to write the new login to its profile.
void quit_and_wait(const browser::Browser& browser, const Account& account) {
    const std::vector<platform::ProcessId> processes = profile_process_ids(account.profile_dir);
    browser.quit();
    platform::wait_for_processes(processes, 5s);
}

}  // namespace

ConfirmedLogin confirm_login(const AccountContext& context, VisibleBrowsers& browsers, Account account,
                             const ConfirmLoginOptions& options, const StopToken& stop) try {
    account = with_open_browser(browsers, account, context.clock, stop);
    const browser::Browser browser = attach_to_debug_port(account.port, TIMEOUTS, context.clock, stop);
    std::optional<Account> absorbed = save_identity(
        context.store, account, IdentityReader(context, account, browser, options.navigate_visible, stop));
    if (options.close_browser) {
        quit_and_wait(browser, account);
        browsers.end_started_process(account);
    }
    return {account, std::move(absorbed), {}};
} catch (const browser::StopRequested&) {
    throw StoppedError();
}

}  // namespace vantelo::publishing
