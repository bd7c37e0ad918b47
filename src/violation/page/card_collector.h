// Walks the list of works until enough are read or its end is proven.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

struct Collection {
    // Both in the order of first sight.
    std::vector<Work> works;
    std::vector<ViolationRecord> findings;
    // At least the number of works.
    int advertised_count = 0;
};

Collection collect_cards(const ManagePage& list, int maximum);

}  // namespace vantelo::violation
