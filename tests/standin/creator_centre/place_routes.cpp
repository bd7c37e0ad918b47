#include "base/text.h"
#include "standin/creator_centre/routes.h"

namespace vantelo::test {
namespace {

struct Place {
    QString id, name, address, city_code;
    QStringList suppliers = {};
};

// Every account lives in Shanghai.
const QString HOME_CITY = "310000";
const Place PLACES[] = {
    {"9001", "老街面馆", "黄浦区南京东路20号", HOME_CITY},
    {"9002", "老街面馆二店", "西湖区文三路80号", "330100", {"丁记食品"}},
    {"9003", "老街面馆", "上城区湖滨路1号", "330100", {"丁记食品", "戊记茶行"}},
    {"9004", "老街面馆", "西湖区文三路8号", "330100", {"甲供应商", "乙供应商", "丙供应商"}},
    {"9005", "外滩观景平台", "黄浦区中山东一路", HOME_CITY},
    {"9006", "故宫博物院", "东城区景山前街4号", "110000"},
};

void search(CreatorCentre& centre, const CreatorAccount& account, const httplib::Request& request,
            httplib::Response& response) {
    const auto parameter = [&](const char* name) { return QString::fromStdString(request.get_param_value(name)); };
    const QString keywords = parameter("keywords"), scope = parameter("search_type");
    const QString city = scope == "nearby" ? HOME_CITY : parameter("selected_city_code");
    centre.record("place_search", account.nickname,
                  {{"keywords", keywords},
                   {"scope", scope},
                   {"city_code", city},
                   {"city_name", parameter("selected_city_name")}});

    Json rows = Json::array();
    for (const Place& place : PLACES) {
        const bool in_scope = scope == "domestic" || (scope != "overseas" && place.city_code == city);
        if (!in_scope || !(place.name.contains(keywords) || place.address.contains(keywords))) continue;
        rows.push_back({{"poi_id", place.id},
                        {"poi_name", place.name},
                        {"address_info", {{"simple_addr", place.address}}},
                        {"suppliers", place.suppliers}});
    }
    reply_json(response, {{"poi_list", rows}});
}

}  // namespace

void add_place_routes(CreatorCentre& centre) {
    centre.routes().Get("/aweme/v1/life/video_api/search/poi/",
                        centre.logged_in([&centre](const auto& account, const auto& request, auto& response) {
                            search(centre, account, request, response);
                        }));
}

}  // namespace vantelo::test
