// The content-management page in full, with its search and deletions, and the data centre.
#pragma once

#include "standin/creator_centre/creator_centre.h"

namespace vantelo::test {

// For CreatorCentreOptions::extend. The ledger gains "deletion", with the work's "id" and "title".
void add_content_routes(CreatorCentre& centre);

}  // namespace vantelo::test
