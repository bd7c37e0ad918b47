#include "publishing/accounts/account_service.h"

#include "publishing/proxy/proxy_gate.h"
#include "publishing/proxy/saved_proxies.h"

namespace vantelo::publishing {

AccountService::AccountService(AccountContext context, const QString& profile_root)
    : context_(std::move(context)),
      browsers_(context_),
      profiles_(context_, browsers_, profile_root),
      proxy_tester_(context_.store, context_.endpoints, context_.clock) {}

QString AccountService::chrome_path() const {
    return publishing::chrome_path(context_.endpoints);
}

Account AccountService::ensure_debug_port(const Account& account) {
    return publishing::ensure_debug_port(context_.store, account, context_.ports);
}

Account AccountService::create_and_launch(const QString& group, const QString& label, const StopToken& stop) {
    return profiles_.create_and_launch(group, label, stop);
}

Account AccountService::open_visual(const Account& account, const StopToken& stop) {
    return browsers_.open_visual(account, stop);
}

ConfirmedLogin AccountService::confirm_login(const Account& account, const ConfirmLoginOptions& options,
                                             const StopToken& stop) {
    ConfirmedLogin confirmed =
        publishing::confirm_login(context_, browsers_, ensure_debug_port(account), options, stop);
    if (confirmed.absorbed) {
        confirmed.notice = profiles_.describe_absorbed(*confirmed.absorbed, confirmed.account);
        confirmed.former_profile = profiles_.deletable_former_profile(*confirmed.absorbed);
    }
    return confirmed;
}

QString AccountService::delete_former_profile(const Account& absorbed) {
    return profiles_.delete_former_profile(absorbed);
}

LoginCheckResult AccountService::validate_login(const Account& account, const StopToken& stop) {
    return publishing::validate_login(context_, ensure_debug_port(account), stop);
}

bool AccountService::profile_is_managed(const QString& profile_dir) const {
    return profiles_.profile_is_managed(profile_dir);
}

bool AccountService::delete_account(const Account& account) {
    return profiles_.delete_account(account);
}

std::optional<ProxyEndpoint> AccountService::proxy_for(const Account& account) const {
    return publishing::proxy_for(context_.store, account);
}

std::optional<ProxyEndpoint> AccountService::validated_saved_proxy(const Account& account) {
    return publishing::validated_saved_proxy(context_.store, account, context_.clock);
}

ProxyEndpoint AccountService::save_proxy(const ProxyEndpoint& proxy, const std::optional<QString>& password) {
    return publishing::save_proxy(context_.store, proxy, password);
}

ProxyTestResult AccountService::test_proxy(const ProxyEndpoint& proxy, const StopToken& stop) {
    return proxy_tester_.test_proxy(proxy, stop);
}

bool AccountService::proxy_service_enabled() const {
    return context_.store.proxy_service_config().enabled;
}

void AccountService::clear_proxy_service_cache() {
    proxy_tester_.forget_public_ip();
}

}  // namespace vantelo::publishing
