// Where Chrome is, and every command line that it is started with.
#pragma once

#include "base/endpoints.h"
#include "platform/process.h"
#include "store/account.h"

namespace vantelo::publishing {

// The configured `chrome_path`, else the first of the system's usual places. Throws FileNotFoundError.
QString chrome_path(const Endpoints& endpoints);

enum class ChromeUse { AccountCreation, VisibleOpen, LoginCheck, Publishing, HeadlessPublishing };

// Chrome on the account's profile and debug port. Both throw like chrome_path.
platform::ProcessOptions account_chrome_command(const Endpoints& endpoints, const Account& account, ChromeUse use,
                                                const QStringList& proxy_flags);
// A headless Chrome that prints the page at `url` and ends.
platform::ProcessOptions page_dump_command(const Endpoints& endpoints, const QString& profile_dir,
                                           const QStringList& proxy_flags, const QString& url);

QString creator_home_url(const Endpoints& endpoints);

}  // namespace vantelo::publishing
