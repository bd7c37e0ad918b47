// Turns one name into a real account mention, and proves that it did.
#pragma once

#include "creator_page/step_context.h"

namespace vantelo::creator_page {

// Adds "@name" at the end of the editor and picks the account with exactly that Douyin id or nickname. False when no
// new token for it appeared in time; the reason is logged.
bool add_friend_mention(const StepContext& step, const browser::Element& editor, const QString& name);

}  // namespace vantelo::creator_page
