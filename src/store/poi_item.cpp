#include "store/poi_item.h"

#include "base/text.h"

namespace vantelo {

Json PoiItem::to_json() const {
    return {{"poi_id", poi_id}, {"poi_name", poi_name}, {"address", address}, {"city", city}};
}

PoiItem PoiItem::from_json(const Json& json) {
    const auto text = [&](const char* key) { return trim(to_text(member(json, key))); };
    return {text("poi_id"), text("poi_name"), text("address"), text("city")};
}

}  // namespace vantelo
