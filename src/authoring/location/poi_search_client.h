// Asks the backend service for the Douyin locations that match a keyword.
#pragma once

#include <vector>

#include "net/http_client.h"
#include "store/poi_item.h"

namespace vantelo::authoring {

inline constexpr int MIN_POI_KEYWORD_LENGTH = 2;

struct FoundPoi {
    // What the library keeps of it. The id and the name are never empty.
    PoiItem item;
    QString country;
    QString province;
    QString district;
    QString location;
};

struct PoiSearchResult {
    std::vector<FoundPoi> items;
    int cursor = 0;
    bool has_more = false;
};

struct PoiQuery {
    QString keyword;
    QString city;
    int cursor = 0;
    int count = 20;
};

// A value: a background job takes its own copy.
class DouyinPoiSearchClient {
public:
    // The address must be HTTPS, or HTTP on this machine. Throws ValueError.
    explicit DouyinPoiSearchClient(const QString& base_url, net::HttpClient http = net::HttpClient(),
                                   Seconds read_timeout = 25s);

    // Blocks. Throws Error.
    PoiSearchResult search(const PoiQuery& query, const StopToken& stop = {}) const;

private:
    Json post_search(const Json& body, const StopToken& stop) const;

    QString base_url_;
    net::HttpClient http_;
    Seconds read_timeout_;
};

}  // namespace vantelo::authoring
