// The website behind the sidebar's button: the member's agent's, else the maker's.
#pragma once

#include <QString>

#include "shell/prompts.h"
#include "store/config/member_store.h"

namespace vantelo::shell {

inline const QString HEADQUARTERS_WEBSITE_URL = "https://www.vantelo.invalid/";
inline const QString AGENT_WEBSITE_SUFFIX = ".agent.vantelo.invalid";

// A public http or https address without credentials; empty for anything else.
QString normalize_oem_url(const QString& value);
QString resolve_oem_website_url(const QString& member_url, const QString& cached_url);
QString current_oem_website_url(const MemberAuth& member, const MemberStore& store);

// Warns under the title `action_name` when the address is refused or cannot be opened.
bool open_external_website(Prompts& prompts, const QString& address, const QString& action_name = "打开官网");

}  // namespace vantelo::shell
