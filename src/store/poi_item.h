// One location of the location library.
#pragma once

#include <QString>

#include "base/json.h"

namespace vantelo {

struct PoiItem {
    QString poi_id;
    QString poi_name;
    QString address;
    QString city;

    Json to_json() const;
    static PoiItem from_json(const Json& json);
    bool operator==(const PoiItem&) const = default;
};

}  // namespace vantelo
