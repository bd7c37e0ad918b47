// What a row asks of a place in merchandise mode.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantelo::creator_page {

struct MerchandiseOptions {
    // Nothing leaves the page's switch as it is.
    std::optional<bool> store_promotion;
    std::optional<bool> smart_recommendation;
    QStringList suppliers;

    bool empty() const { return !store_promotion && !smart_recommendation && suppliers.isEmpty(); }
};

// True when a switch cell says "off" in one of the usual ways.
bool asks_for_off(const QString& cell);
std::optional<bool> parse_optional_merchandise_switch(const QString& cell);
// The distinct names, in their order.
QStringList parse_merchandise_suppliers(const QString& cell);

}  // namespace vantelo::creator_page
