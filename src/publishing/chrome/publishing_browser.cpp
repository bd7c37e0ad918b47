#include "publishing/chrome/publishing_browser.h"

#include "base/text.h"
#include "platform/connection_owner.h"
#include "publishing/chrome/chrome_command.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/proxy/proxy_routes.h"
#include "store/rules/publish_errors.h"

namespace vantelo::publishing {
namespace {

constexpr Seconds START_LIMIT = 45s;
constexpr browser::Timeouts SESSION_TIMEOUTS{.lookup = 10s, .load = 20s, .script = 10s};
// How long a Chrome of this profile that was just ended, as a headless one that a visible one replaces, may still
// hold its port.
constexpr Seconds PORT_RELEASE_LIMIT = 5s;

bool stays_held_by_another(const Account& account, Clock& clock, const StopToken& stop) {
    const Deadline deadline(clock, PORT_RELEASE_LIMIT);
    while (held_by_another(account)) {
        // A holder that the system names is not letting go; one that it cannot name (Wine names none) may be the
        // profile's Chrome on its way out.
        if (platform::loopback_listener(account.port) || deadline.expired()) return true;
        if (!clock.sleep(250ms, stop)) throw StoppedError();
    }
    return false;
}

}  // namespace

PublishingBrowser::PublishingBrowser(Endpoints endpoints, ProxySource proxy, Log log, Clock& clock, StopToken stop)
    : endpoints_(std::move(endpoints)),
      proxy_(std::move(proxy)),
      log_(std::move(log)),
      clock_(clock),
      stop_(std::move(stop)) {}

BrowserSession PublishingBrowser::open(const Account& account, bool headless) {
    // Whether it answers or not: a Chrome started on a held port would never answer there.
    if (stays_held_by_another(account, clock_, stop_)) {
        throw RuntimeError(
            fmt("调试端口 {} 当前被{}占用（其他软件或其他账号的浏览器），已阻止连接错误的浏览器会话。"
                "请重新开始任务或在账号中心重新打开该账号，系统会为它换用空闲端口。",
                account.port, port_holder(account.port)));
    }
    launch_profile_chrome(account, headless);
    if (auto session = try_attach(account)) return std::move(*session);

    log(account, "浏览器调试会话无效，正在重建独立会话。");
    launch_profile_chrome(account, headless);
    if (auto session = try_attach(account)) return std::move(*session);
    throw RuntimeError(
        fmt("账号“{}”无法建立浏览器控制会话。请在账号中心点击“进入创作者中心”，确认账号可以正常打开后重试。",
            account.name));
}

void PublishingBrowser::launch_profile_chrome(const Account& account, bool headless) {
    const ChromeUse use = headless ? ChromeUse::HeadlessPublishing : ChromeUse::Publishing;
    auto command = account_chrome_command(endpoints_, account, use, chrome_proxy_arguments(proxy_(account)));
    command.ends_with_this_process = ends_with_this_process_;
    // Whatever its port: a Chrome that holds the profile would take the start over and ignore our flags.
    close_profile_chrome(account.profile_dir);
    stop_.throw_if_stopped();
    const platform::Process process = platform::Process::start(command);
    browser_processes_.insert_or_assign(normalized_profile_dir(account.profile_dir), process);
    log(account, fmt("账号浏览器进程已启动：PID {}，调试端口 {}", process.id(), account.port));

    try {
        if (wait_for_account_devtools(account, START_LIMIT, clock_, stop_)) return;
    } catch (const StoppedError&) {
        // No caller holds this Chrome yet, so none would close it.
        platform::end_process_tree(process.id(), 5s);
        throw;
    }
    if (held_by_another(account)) {
        throw RuntimeError(fmt("调试端口 {} 已被{}占用（其他软件或其他账号的浏览器），已阻止连接错误的浏览器会话。",
                               account.port, port_holder(account.port)));
    }
    throw RuntimeError(fmt("账号“{}”的浏览器在 45 秒内没有启动完成。系统已保留账号资料；请等待电脑资源释放后继续任务。",
                           account.name));
}

std::optional<BrowserSession> PublishingBrowser::try_attach(const Account& account) const {
    try {
        const browser::Browser browser = attach_to_debug_port(account.port, SESSION_TIMEOUTS, clock_, stop_);
        return BrowserSession{browser, browser.latest_tab()};
    } catch (const browser::StopRequested&) {
        close_profile_chrome(account.profile_dir);
        throw StoppedError();
    } catch (const Error&) {
        return std::nullopt;
    }
}

BrowserSession PublishingBrowser::rebuild_publish_browser(const BrowserSession& lost, const Account& account,
                                                          bool headless, const EnterLoggedIn& enter_logged_in) {
    lost.browser.quit();
    close_profile_chrome(account.profile_dir);
    log(account, "正在使用原 Profile、固定端口、代理和本机加密保存的登录 Cookie 重建一次账号会话");
    BrowserSession session = open(account, headless);
    try {
        if (!enter_logged_in(session)) throw CreatorLoginRequired("重建账号会话后登录仍然失效");
    } catch (...) {
        session.browser.quit();
        throw;
    }
    log(account, "浏览器断线后账号会话已重建成功；后续任务将使用新的浏览器对象继续");
    return session;
}

BrowserProcessDiagnostic PublishingBrowser::browser_process_diagnostic(const Account& account) const {
    BrowserProcessDiagnostic diagnostic;
    const auto tracked = browser_processes_.find(normalized_profile_dir(account.profile_dir));
    if (tracked != browser_processes_.end()) {
        diagnostic.tracked_pid = tracked->second.id();
        diagnostic.tracked_exit_code = tracked->second.exit_code();
    }
    diagnostic.profile_process_pids = profile_process_ids(account.profile_dir);
    diagnostic.devtools_ready = devtools_ready(account.port);
    diagnostic.port = account.port;
    return diagnostic;
}

void PublishingBrowser::log(const Account& account, const QString& text) const {
    log_(fmt("【{}】{}", account.name, text));
}

}  // namespace vantelo::publishing
