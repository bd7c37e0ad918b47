// The HTTP side of a Chrome's debug port on this machine. Any thread may call.
#pragma once

#include "base/clock.h"
#include "browser/browser.h"
#include "store/account.h"

namespace vantelo::publishing {

// Whether some browser answers within a second; it may be anybody's.
bool devtools_ready(int port);
// Both throw Error.
QString devtools_ws(int port);
std::vector<browser::TabInfo> devtools_targets(int port);

// Whether the port answers and is the account's own. Nothing may attach to a port without this.
bool account_devtools_ready(const Account& account);
// Whether anything listens on the port, answering or not.
bool something_listens(int port);
// Whether something other than the account's own Chrome listens on the port. Chrome cannot take such a port: it starts
// without a debug port, and nothing would ever answer there.
bool held_by_another(const Account& account);
// Who listens on the port, for a message: "程序“chrome”（PID 4242）", or "其他软件" when the system does not say.
QString port_holder(int port);
// False when `limit` passes first. Throws StoppedError.
bool wait_for_account_devtools(const Account& account, Seconds limit, Clock& clock, const StopToken& stop = {});

// Throws Error.
browser::Browser attach_to_debug_port(int port, const browser::Timeouts& timeouts, Clock& clock, const StopToken& stop);

}  // namespace vantelo::publishing
