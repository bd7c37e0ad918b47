// Finds the card of a record through the page's search, and gives it only when exactly one card matches.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

struct SearchOutcome {
    enum class Kind {
        Matched,
        // Acting could delete the wrong work; the operator must look.
        Unsafe,
        NotFound,
        SearchError,
        Stopped,
    };

    Kind kind;
    QString message;
    // Only when matched.
    std::optional<browser::Element> card;
};

// Never throws. It goes on beyond `limit` while the results keep changing, to three times as long at most.
SearchOutcome search_work_card(const ManagePage& list, const ViolationRecord& record, Seconds limit = 90s);

}  // namespace vantelo::violation
