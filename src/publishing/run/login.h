// Makes sure that the account is logged in, with its saved cookies if need be. Only a page with text is judged.
#pragma once

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

// Nothing while the page is blank or cannot be read. Throws BrowserConnectionLost.
std::optional<PageText> readable_page(const RunContext& run);

// For the upload page that has just been opened. Restores the cookies once when it demands a login, and is false when
// that did not help. Throws RuntimeError when the page stays blank, and StoppedError on a stop.
bool ensure_logged_in(const RunContext& run);

}  // namespace vantelo::publishing
