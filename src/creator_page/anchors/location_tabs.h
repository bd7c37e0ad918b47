// The two controls that only some accounts' location component has: the mode switch and the scope tabs.
#pragma once

#include "browser/page.h"

namespace vantelo::creator_page {

inline const QString CHECK_IN_MODE = "打卡模式";
inline const QString MERCHANDISE_MODE = "带货模式";

enum class ControlOutcome {
    // The page shows no such control, or the value is none of its choices.
    Absent,
    // The control is there and did not take the value.
    Refused,
    AlreadySet,
    Changed,
};

inline bool is_applied(ControlOutcome outcome) {
    return outcome == ControlOutcome::AlreadySet || outcome == ControlOutcome::Changed;
}

ControlOutcome select_creator_location_mode(const browser::Page& page, const QString& requested_mode);
// The scopes are "本地", "国内" and "国际".
ControlOutcome select_creator_location_scope(const browser::Page& page, const QString& requested_scope, Seconds limit);

}  // namespace vantelo::creator_page
