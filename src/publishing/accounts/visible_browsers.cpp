#include "publishing/accounts/visible_browsers.h"

#include "base/text.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/chrome/profile_processes.h"
#include "publishing/proxy/proxy_gate.h"
#include "publishing/proxy/proxy_routes.h"

namespace vantelo::publishing {

platform::ProcessOptions gated_chrome_command(const AccountContext& context, const Account& account, ChromeUse use) {
    const QStringList proxy_args = chrome_proxy_arguments(validated_saved_proxy(context.store, account, context.clock));
    return account_chrome_command(context.endpoints, account, use, proxy_args);
}

Account VisibleBrowsers::open_visual(const Account& given, const StopToken& stop) {
    const Account account = ensure_debug_port(context_.store, given, context_.ports);
    if (already_open(account, stop)) return account;

    const platform::ProcessOptions command = gated_chrome_command(context_, account, ChromeUse::VisibleOpen);
    close_profile_chrome(account.profile_dir);
    start(account, command);
    if (wait_for_account_devtools(account, 20s, context_.clock, stop)) return account;
    throw RuntimeError(fmt(
        "Chrome 已启动，但调试端口 {} 在 20 秒内没有就绪。请检查该端口是否被安全软件拦截，或关闭该账号浏览器后重试。",
        account.port));
}

// A window that is still starting is given time.
bool VisibleBrowsers::already_open(const Account& account, const StopToken& stop) const {
    const std::vector<ProfileProcess> running = profile_processes(account.profile_dir);
    if (running.empty() || std::ranges::any_of(running, &ProfileProcess::headless)) return false;
    return wait_for_account_devtools(account, 15s, context_.clock, stop);
}

void VisibleBrowsers::start(const Account& account, const platform::ProcessOptions& command) {
    const platform::Process process = platform::Process::start(command);
    const std::lock_guard lock(mutex_);
    processes_.insert_or_assign(normalized_profile_dir(account.profile_dir), process);
}

void VisibleBrowsers::end_started_process(const Account& account) {
    std::unique_lock lock(mutex_);
    const auto started = processes_.extract(normalized_profile_dir(account.profile_dir));
    lock.unlock();
    if (started && started.mapped().running()) platform::end_process_tree(started.mapped().id(), 3s);
}

}  // namespace vantelo::publishing
