#include "authoring/location/poi_search_client.h"

#include <QUrl>

#include "base/text.h"

namespace vantelo::authoring {
namespace {

FoundPoi read_found_poi(const Json& entry) {
    const auto field = [&](const char* key) { return trim(to_text(member(entry, key))); };
    return {.item = {field("poi_id"), field("poi_name"), field("address"), field("city")},
            .country = field("country"),
            .province = field("province"),
            .district = field("district"),
            .location = field("location")};
}

}  // namespace

DouyinPoiSearchClient::DouyinPoiSearchClient(const QString& base_url, net::HttpClient http, Seconds read_timeout)
    : base_url_(trim_right(trim(base_url), "/")),
      http_(std::move(http)),
      read_timeout_(std::max<Seconds>(read_timeout, 5s)) {
    const QUrl url(base_url_);
    const bool safe = url.scheme() == "https" || (url.scheme() == "http" && net::is_loopback_url(base_url_));
    if (!safe || url.host().isEmpty()) throw ValueError("POI 查询服务地址无效。");
}

PoiSearchResult DouyinPoiSearchClient::search(const PoiQuery& query, const StopToken& stop) const {
    const QString keyword = trim(query.keyword);
    if (text_length(keyword) < MIN_POI_KEYWORD_LENGTH) throw ValueError("请输入至少 2 个字符的地址关键词。");
    const Json reply = post_search(
        {{"keyword", keyword}, {"city", trim(query.city)}, {"cursor", query.cursor}, {"count", query.count}}, stop);

    PoiSearchResult result{.cursor = to_int(member(reply, "cursor")), .has_more = is_truthy(member(reply, "hasMore"))};
    for (const Json& entry : as_array(member(reply, "items"))) {
        FoundPoi found = read_found_poi(entry);
        if (!found.item.poi_id.isEmpty() && !found.item.poi_name.isEmpty()) result.items.push_back(std::move(found));
    }
    return result;
}

Json DouyinPoiSearchClient::post_search(const Json& body, const StopToken& stop) const {
    net::HttpResponse response;
    Json reply = Json::object();
    try {
        response = http_.send({.method = "POST",
                               .url = base_url_ + "/api/client/poi/search",
                               .json = std::make_optional(body),
                               .connect_limit = 6s,
                               .idle_limit = read_timeout_,
                               .stop = stop});
        if (!response.body.isEmpty()) reply = parse_json(response.body);
    } catch (const Error& error) {
        throw RuntimeError("POI 查询服务连接失败：" + error.message());
    }
    if (response.status >= 400 || member(reply, "ok") != true) {
        throw RuntimeError(first_non_empty(
            {trim(to_text(member(reply, "message"))), fmt("POI 查询失败（HTTP {}）", response.status)}));
    }
    return reply;
}

}  // namespace vantelo::authoring
