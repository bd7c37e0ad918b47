// One bounded location search: type the query, listen to what the page is answered, and collect what it lists.
#pragma once

#include "creator_page/anchors/location_component.h"
#include "creator_page/anchors/poi_evidence.h"

namespace vantelo::creator_page {

struct LocationQuery {
    QString text;
    // Without an id nothing listens to the responses.
    Poi target;
    Seconds budget = 10s;
    bool reset_component = false;
};

struct LocationQueryResult {
    LocationCandidates candidates;
    std::optional<PoiMatch> match;
    // Why there is no fresh match, where that is worth telling.
    QString listener_note;
    ComponentState state;

    bool confirmed_by_id() const { return match && match->mode == PoiMatch::Mode::Id; }
};

// In one process at most four queries run at once, and only one for a place. Throws RuntimeError.
LocationQueryResult query_creator_location_options(const browser::Page& page, const LocationQuery& query);

}  // namespace vantelo::creator_page
