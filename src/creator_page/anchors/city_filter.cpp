#include "creator_page/anchors/city_filter.h"

#include "base/text.h"
#include "creator_page/anchors/controls.h"
#include "creator_page/anchors/location_tabs.h"
#include "creator_page/anchors/poi_evidence.h"

namespace vantelo::creator_page {

PoiCityFilter::~PoiCityFilter() {
    if (!rewriting_) return;
    const auto must_finish = browser::PacerScope::uninterrupted(page_.pacer());
    try {
        page_.run(anchor_script("location.js", "restoreCityFilter"));
    } catch (const Error&) {
        // The page is gone, and the filter with it.
    }
}

bool PoiCityFilter::install(const QString& city_code, const QString& city_name) {
    const QString code = trim(city_code), name = trim_right(trim(city_name), "市");
    if (code.isEmpty() || name.isEmpty()) return false;
    if (is_applied(select_creator_location_scope(page_, "国内", 3s))) return true;

    // Set first: a stop can end the call after the page has run the script.
    rewriting_ = true;
    return is_truthy(page_.run(anchor_script("location.js", "installCityFilter"), POI_SEARCH_PATH, code, name));
}

}  // namespace vantelo::creator_page
