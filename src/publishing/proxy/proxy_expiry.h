// Reads the expiry of a proxy, which vendors write in many forms.
#pragma once

#include <QString>

#include "base/clock.h"

namespace vantelo::publishing {

// True only when the text can be read as a time and that time has come. "2025-06-30" is the start of that day,
// "2025/06/30" and "2025年6月30日" its end. Throws ValueError for a date that does not exist.
bool proxy_expired(const QString& expires_at, const Clock& clock);

}  // namespace vantelo::publishing
