#include "publishing/proxy/ip_lookup.h"

#include <QHash>
#include <QHostAddress>

#include "base/text.h"

namespace vantelo::publishing {
namespace {

const QHash<QString, QString> PLACE_ALIASES = {
    {"China", "中国"},
    {"Chongqing", "重庆"},
    {"Beijing", "北京"},
    {"Shanghai", "上海"},
    {"Tianjin", "天津"},
    {"Guangdong", "广东"},
    {"Sichuan", "四川"},
    {"Jiangsu", "江苏"},
    {"Zhejiang", "浙江"},
    {"Hunan", "湖南"},
    {"Hubei", "湖北"},
    {"Fujian", "福建"},
    {"Shandong", "山东"},
    {"Henan", "河南"},
    {"Hebei", "河北"},
    {"Anhui", "安徽"},
    {"Jiangxi", "江西"},
    {"Yunnan", "云南"},
    {"Guizhou", "贵州"},
    {"Hainan", "海南"},
    {"Guangxi", "广西"},
    {"Shaanxi", "陕西"},
    {"Shanxi", "山西"},
    {"Liaoning", "辽宁"},
    {"Jilin", "吉林"},
    {"Heilongjiang", "黑龙江"},
    {"Gansu", "甘肃"},
    {"Qinghai", "青海"},
    {"Xinjiang", "新疆"},
    {"Ningxia", "宁夏"},
    {"Inner Mongolia", "内蒙古"},
    {"Tibet", "西藏"},
    {"Hong Kong", "香港"},
    {"Macao", "澳门"},
    {"Macau", "澳门"},
    {"Taiwan", "台湾"},
    {"Yuzhong", "渝中"},
};

// "Guangdong Sheng" and "Beijing Shi" find their alias once the last word is gone.
QString translate_place(const QString& name) {
    static const QRegularExpression KIND_OF_PLACE = regex(R"(\s+(Shi|Sheng|Province|City)$)");
    const QString bare = trim(name).remove(KIND_OF_PLACE);
    return PLACE_ALIASES.value(bare, bare);
}

}  // namespace

bool is_ip_address(const QString& text) {
    const QHostAddress address(text);
    // Qt also reads short forms such as "1.2" as IPv4 addresses.
    return !address.isNull() && (text.contains(':') || address.toString() == text);
}

bool mentions_ip_address(const QString& text, const QString& address) {
    static const QRegularExpression SEPARATOR = regex("[^0-9A-Za-z.:]+");
    return text.split(SEPARATOR, Qt::SkipEmptyParts).contains(address, Qt::CaseInsensitive);
}

QString ip_echo_query_url(const QString& echo_url) {
    return echo_url + "?format=json";
}

QString read_echoed_ip(const net::HttpClient& http, const net::HttpRequest& request) {
    const net::HttpResponse response = http.send(request);
    if (response.status >= 400) throw net::HttpError(fmt("IP查询服务返回 HTTP {}。", response.status));
    const auto reply = try_parse_json(response.body);
    if (!reply) throw net::HttpError("IP查询服务返回的数据无法读取。");
    return trim(to_text(member(*reply, "ip")));
}

IpLocation lookup_ip_location(const Endpoints& endpoints, const QString& ip, const StopToken& stop) {
    const QString address = trim(ip);
    if (!is_ip_address(address)) throw ValueError(fmt("“{}”不是有效的IP地址。", first_chars(address, 64)));
    net::HttpRequest request;
    request.url = endpoints.ip_location_base_url + '/' + address + "?lang=zh";
    request.connect_limit = 5s;
    request.idle_limit = 10s;
    request.stop = stop;
    try {
        const net::HttpResponse response = net::HttpClient(endpoints.ca_file).send(request);
        const Json reply = try_parse_json(response.body).value_or(Json());
        if (response.status >= 400 || member(reply, "success") == false) return {};
        const auto field = [&](const char* key) { return trim(to_text(member(reply, key))); };
        return {field("country"), field("region"), field("city")};
    } catch (const net::HttpError&) {
        return {};
    }
}

QString format_ip_location(const IpLocation& location) {
    QStringList parts = {translate_place(location.region), translate_place(location.city)};
    if (const QString country = translate_place(location.country); country != "中国") parts.prepend(country);
    parts.removeAll({});
    parts.removeDuplicates();
    return parts.join(" · ");
}

}  // namespace vantelo::publishing
