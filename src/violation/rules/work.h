// A work as its card on the content-management page shows it.
#pragma once

#include <array>

#include "base/json.h"
#include "store/account.h"
#include "violation/records/violation_record.h"

namespace vantelo::violation {

struct Work {
    QString work_key;
    QString work_title;
    QString publish_time;
    QString work_url;
    QString cover_url;
    QString raw_status;
    // What the platform says about the work. It never holds the caption, which may contain any marker.
    QString verdict_text;
    bool is_pinned = false;
    // Plays, likes, comments, shares and collections as printed; empty when the card has none.
    std::array<QString, 5> counters;
};

// From what "card.js" reads.
Work payload_metadata(const Json& payload, const QString& account_name);

// The finding that the work is, if the platform has flagged it.
std::optional<ViolationRecord> finding_of(const Work& work, const Account& account);

}  // namespace vantelo::violation
