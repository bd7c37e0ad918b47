// Lets the page's location search reach a saved place's city for as long as the object lives.
#pragma once

#include "browser/page.h"

namespace vantelo::creator_page {

class PoiCityFilter {
public:
    explicit PoiCityFilter(browser::Page page) : page_(std::move(page)) {}
    PoiCityFilter(const PoiCityFilter&) = delete;
    PoiCityFilter& operator=(const PoiCityFilter&) = delete;
    // Gives the page its own requests back, also after a stop or the time limit. A chosen tab stays chosen.
    ~PoiCityFilter();

    // Chooses the tab "国内", or where that cannot be had, rewrites the city in the page's search requests.
    bool install(const QString& city_code, const QString& city_name);

private:
    browser::Page page_;
    bool rewriting_ = false;
};

}  // namespace vantelo::creator_page
