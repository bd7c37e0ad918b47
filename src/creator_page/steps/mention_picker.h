// Turns one name into a real account mention, and proves that it did.
#pragma once

#include "creator_page/steps/live_editor.h"

namespace vantelo::creator_page {

// Adds "@name" at the end of the editor and picks the account with exactly that Douyin id or nickname: the account
// that it resolved to, or nothing when no new token for it appeared in time; the reason is logged.
std::optional<PostRecord::Mention> add_friend_mention(const StepContext& step, const LiveEditor& editor,
                                                      const QString& name);

}  // namespace vantelo::creator_page
