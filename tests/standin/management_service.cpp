#include "standin/management_service.h"

#include "base/text.h"

namespace vantelo::test {
namespace {

struct Location {
    const char* id;
    const char* name;
    const char* address;
    const char* city;
    const char* district;
};

// Places that the stand-in creator centre also finds, so that a post with one of them goes through.
const Location LOCATIONS[] = {
    {"9001", "老街面馆", "黄浦区南京东路20号", "上海", "黄浦区"},
    {"9005", "外滩观景平台", "黄浦区中山东一路", "上海", "黄浦区"},
    {"9006", "故宫博物院", "东城区景山前街4号", "北京", "东城区"},
};

void search(const httplib::Request& request, httplib::Response& response) {
    const Json asked = parse_json(request.body);
    const QString keyword = trim(to_text(member(asked, "keyword")));
    Json items = Json::array();
    for (const Location& location : LOCATIONS) {
        if (!QString(location.name).contains(keyword) && !QString(location.address).contains(keyword)) continue;
        items.push_back({{"poi_id", location.id},
                         {"poi_name", location.name},
                         {"address", location.address},
                         {"city", location.city},
                         {"district", location.district}});
    }
    reply_json(response, {{"ok", true}, {"items", items}});
}

}  // namespace

ManagementService::ManagementService(const QString& state_file) : state_(state_file) {
    server_.routes().Post("/api/client/poi/search", search);
    server_.routes().Post("/api/client/whitelist/check", [](const auto&, auto& response) {
        reply_json(response, {{"authorized", true}, {"expireTime", "2099-01-01"}});
    });
    server_.routes().Get("/echo", [](const httplib::Request& request, auto& response) {
        reply_json(response, {{"ip", request.remote_addr}});
    });
    server_.routes().Get("/where/.*", [](const auto&, auto& response) {
        reply_json(response, {{"country", "China"}, {"region", "Shanghai"}, {"city", "上海"}});
    });
    state_.start(server_);
    state_.write(server_, Json::object());
}

}  // namespace vantelo::test
