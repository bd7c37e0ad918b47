// What the page's own location searches say about a saved place, and what this process remembers of that.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "base/json.h"

namespace vantelo::creator_page {

inline const QString POI_SEARCH_PATH = "/aweme/v1/life/video_api/search/poi/";

struct Poi {
    QString id;
    QString name;
    QString address;
    bool operator==(const Poi&) const = default;
};

// The places in the body of a search response; none when it has another shape.
std::vector<Poi> poi_response_rows(const Json& body);

struct PoiMatch {
    enum class Mode { Id, NameAddress, Cache };
    Poi row;
    Mode mode = Mode::Id;
};

// By id, else by exact name and a compatible address.
std::optional<PoiMatch> poi_response_match(const std::vector<Poi>& rows, const Poi& target);

// One cache serves the whole process and any thread. A target without an id is not cached.
void cache_creator_poi(const Poi& target, const Poi& row);
std::optional<Poi> cached_creator_poi(const Poi& target);

}  // namespace vantelo::creator_page
