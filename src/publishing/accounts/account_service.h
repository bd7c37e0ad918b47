// The interface's one entry to account browsers outside publishing, and to the proxy gate, save and test.
#pragma once

#include "publishing/accounts/account_profiles.h"
#include "publishing/accounts/login_check.h"
#include "publishing/accounts/login_confirmation.h"
#include "publishing/proxy/proxy_tester.h"

namespace vantelo::publishing {

// Any thread may call. Operations that take a StopToken wait for seconds, so keep them off the interface thread; a
// stop ends them with StoppedError. Failures are Errors with a sentence for the operator. An Account that comes back
// is the changed, saved one.
class AccountService {
public:
    // AccountService({store, endpoints}, profile_root). Creates `profile_root`, the data root's "账号文件夹".
    AccountService(AccountContext context, const QString& profile_root);
    // Before any other call.
    void set_log(std::function<void(const QString& line)> log) { context_.log = std::move(log); }

    QString chrome_path() const;
    [[nodiscard]] Account ensure_debug_port(const Account& account);

    Account create_and_launch(const QString& group, const QString& label, const StopToken& stop = {});
    Account open_visual(const Account& account, const StopToken& stop = {});
    // A login into a Douyin account that another record already holds updates that record (see ConfirmedLogin).
    ConfirmedLogin confirm_login(const Account& account, const ConfirmLoginOptions& options = {},
                                 const StopToken& stop = {});
    // The folder that the absorbed record had; only on the operator's word. Says what became of it.
    QString delete_former_profile(const Account& absorbed);
    LoginCheckResult validate_login(const Account& account, const StopToken& stop = {});
    bool profile_is_managed(const QString& profile_dir) const;
    // True when the profile folder was ours and is deleted too.
    bool delete_account(const Account& account);

    std::optional<ProxyEndpoint> proxy_for(const Account& account) const;
    std::optional<ProxyEndpoint> validated_saved_proxy(const Account& account);
    ProxyEndpoint save_proxy(const ProxyEndpoint& proxy, const std::optional<QString>& password = {});
    ProxyTestResult test_proxy(const ProxyEndpoint& proxy, const StopToken& stop = {});
    bool proxy_service_enabled() const;
    void clear_proxy_service_cache();

private:
    AccountContext context_;
    VisibleBrowsers browsers_;
    AccountProfiles profiles_;
    ProxyTester proxy_tester_;
};

}  // namespace vantelo::publishing
