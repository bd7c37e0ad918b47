// The Chrome windows that are opened for the operator. They stay open until somebody closes them.
#pragma once

#include <map>
#include <mutex>

#include "publishing/accounts/account_context.h"
#include "publishing/chrome/chrome_command.h"

namespace vantelo::publishing {

// The account's Chrome behind the proxy gate. Throws the gate's refusal, or that Chrome is missing.
platform::ProcessOptions gated_chrome_command(const AccountContext& context, const Account& account, ChromeUse use);

class VisibleBrowsers {
public:
    explicit VisibleBrowsers(const AccountContext& context) : context_(context) {}

    // Returns once the account's own visible browser answers on its port, which may have moved.
    Account open_visual(const Account& account, const StopToken& stop);
    // Does not wait.
    void start(const Account& account, const platform::ProcessOptions& command);
    // Ends the process that was started here for the account, if it still runs.
    void end_started_process(const Account& account);

private:
    bool already_open(const Account& account, const StopToken& stop) const;

    const AccountContext& context_;
    std::mutex mutex_;
    // By normalised profile folder: names change, and two accounts may share one.
    std::map<QString, platform::Process> processes_;
};

}  // namespace vantelo::publishing
