// The groups of routes that every stand-in creator centre has.
#pragma once

#include "standin/creator_centre/creator_centre.h"

namespace vantelo::test {

// The home page, the works list, the user-info endpoint and the SMS check.
void add_account_routes(CreatorCentre& centre);
// The upload pages, the files that they send and the publish click.
void add_publish_routes(CreatorCentre& centre);
// The location search.
void add_place_routes(CreatorCentre& centre);

}  // namespace vantelo::test
