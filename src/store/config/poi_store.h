// The location library, sorted by city and name.
#pragma once

#include <optional>
#include <vector>

#include "store/config/config_document.h"
#include "store/poi_item.h"

namespace vantelo {

class PoiStore : ConfigSection {
public:
    explicit PoiStore(ConfigDocument& document) : ConfigSection(document) {}

    std::vector<PoiItem> poi_library() const;
    std::optional<PoiItem> poi_by_id(const QString& poi_id) const;

    // Returns the item as it was stored, its texts trimmed.
    PoiItem upsert_poi(const PoiItem& item);
    void delete_pois(const QStringList& poi_ids);
};

}  // namespace vantelo
