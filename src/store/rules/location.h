// The locations in a task row's cell, each written "POI({id}{name})", and the choice of one of them by the caption.
#pragma once

#include <QString>
#include <vector>

#include "store/poi_item.h"

namespace vantelo {

struct PoiValue {
    QString poi_id;
    QString poi_name;

    QString task_value() const;
    bool operator==(const PoiValue&) const = default;
};

// In the cell's order, each id once. Empty for a plain place name.
std::vector<PoiValue> parse_poi_values(const QString& value);

// The cell for one row: the location that the caption speaks of, or else the one whose turn `fallback_index` is.
QString select_poi_value_for_caption(const QString& caption, const QString& value,
                                     const std::vector<PoiItem>& poi_metadata = {}, int fallback_index = 0);

}  // namespace vantelo
