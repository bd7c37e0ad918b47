// The text rules for places: how names are compared, what a location cell names, and what to search for.
#pragma once

#include <QString>
#include <QStringList>

namespace vantelo::creator_page {

// Lower case, without white space and punctuation.
QString normalize_location_name(const QString& value);

// True when either text contains the other.
bool texts_overlap(const QString& left, const QString& right);

struct PoiTaskValue {
    // Empty for a plain place name.
    QString id;
    QString name;
};
// A cell that is anything but exactly one saved location is taken whole as a plain name.
PoiTaskValue parse_poi_task_value(const QString& value);

// Exactly `limit` search terms, the most telling first. `exact_only` leaves out nicknames and fragments.
QStringList creator_location_search_terms(const QString& location_name, const QString& saved_address = {},
                                          int limit = 3, bool exact_only = false);

}  // namespace vantelo::creator_page
