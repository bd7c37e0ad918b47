#include "creator_page/anchors/poi_evidence.h"

#include <array>
#include <map>
#include <mutex>

#include "base/text.h"
#include "creator_page/anchors/place_text.h"

namespace vantelo::creator_page {
namespace {

using CacheKey = std::array<QString, 3>;

std::mutex poi_cache_lock;
std::map<CacheKey, Poi> poi_cache;

CacheKey creator_poi_cache_key(const Poi& target) {
    return {trim(target.id), normalize_location_name(target.name), normalize_location_name(target.address)};
}

QString field(const Json& object, const char* key) {
    return trim(to_text(member(object, key)));
}

Poi read_row(const Json& row) {
    const Json& address_info = member(row, "address_info");
    return {
        field(row, "poi_id"), first_non_empty({field(row, "poi_name"), field(row, "name")}),
        first_non_empty({field(address_info, "simple_addr"), field(address_info, "address"), field(row, "address")})};
}

}  // namespace

std::vector<Poi> poi_response_rows(const Json& body) {
    const Json& top_level = as_array(member(body, "poi_list"));
    std::vector<Poi> rows;
    for (const Json& row : top_level.empty() ? as_array(member(member(body, "data"), "poi_list")) : top_level) {
        if (row.is_object()) rows.push_back(read_row(row));
    }
    return rows;
}

std::optional<PoiMatch> poi_response_match(const std::vector<Poi>& rows, const Poi& target) {
    const auto [id, name, address] = creator_poi_cache_key(target);
    for (const Poi& row : rows) {
        if (!id.isEmpty() && row.id == id) return PoiMatch{row, PoiMatch::Mode::Id};
    }
    if (name.isEmpty()) return std::nullopt;
    for (const Poi& row : rows) {
        const QString row_address = normalize_location_name(row.address);
        const bool address_fits = address.isEmpty() || (!row_address.isEmpty() && texts_overlap(row_address, address));
        if (address_fits && normalize_location_name(row.name) == name)
            return PoiMatch{row, PoiMatch::Mode::NameAddress};
    }
    return std::nullopt;
}

void cache_creator_poi(const Poi& target, const Poi& row) {
    if (trim(target.id).isEmpty()) return;
    const std::lock_guard lock(poi_cache_lock);
    poi_cache[creator_poi_cache_key(target)] = row;
}

std::optional<Poi> cached_creator_poi(const Poi& target) {
    const std::lock_guard lock(poi_cache_lock);
    const auto found = poi_cache.find(creator_poi_cache_key(target));
    return found == poi_cache.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace vantelo::creator_page
