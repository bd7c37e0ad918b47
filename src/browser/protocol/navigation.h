// One attempt to bring a new document into a tab.
#pragma once

#include "browser/page.h"
#include "browser/protocol/session.h"

namespace vantelo::browser {

// `command` is Page.navigate or Page.reload.
Navigation attempt_navigation(const Session& session, const Command& command, const NavigateOptions& options);

}  // namespace vantelo::browser
