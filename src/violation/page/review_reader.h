// Reads the platform's review notices, which say why a work was flagged.
#pragma once

#include "violation/page/manage_page.h"

namespace vantelo::violation {

// Replaces the reason of each finding that has a notice by its summary, and appends the notice to its status.
// A notice that cannot be read leaves the finding as it is.
void enrich_review_details(const ManagePage& list, std::vector<ViolationRecord>& findings);

}  // namespace vantelo::violation
