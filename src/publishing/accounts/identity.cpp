#include "publishing/accounts/identity.h"

#include <QUrl>

#include "base/text.h"
#include "publishing/chrome/chrome_command.h"
#include "publishing/proxy/proxy_gate.h"
#include "publishing/proxy/proxy_routes.h"

namespace vantelo::publishing {
namespace {

const QString DEFAULT_USER_AGENT =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/140.0.0.0 Safari/537.36";
const QStringList MENU_ENTRIES = {"抖音", "网址", "通知", "首页", "互动管理", "内容管理", "高清发布"};

bool could_be_nickname(const QString& text) {
    static const QRegularExpression PAGE_WORDING = regex("抖音号|登录|^(发布|新的创作|数据中心)");
    const int length = text_length(text);
    return length >= 2 && length <= 40 && !MENU_ENTRIES.contains(text) && !text.contains(PAGE_WORDING);
}

QStringList nickname_candidates(const QString& body, const QStringList& dom_candidates) {
    static const QRegularExpression ID_LABEL = regex("抖音号[：:]");
    static const QRegularExpression BAR = regex("[|｜]");
    QStringList candidates;
    for (const QString& text : dom_candidates) candidates << split_lines(text);
    for (const QString& line : split_lines(body)) {
        if (line.contains("抖音号")) candidates << line.section(ID_LABEL, 0, 0).split(BAR);
    }
    return candidates;
}

bool cookie_applies(const Json& cookie, const QUrl& url) {
    const QString domain = to_text(member(cookie, "domain")).toLower();
    const QString path = first_non_empty({to_text(member(cookie, "path")), "/"});
    const bool host_matches =
        domain.startsWith('.') ? ('.' + url.host()).endsWith(domain) : domain.isEmpty() || domain == url.host();
    return host_matches && url.path().startsWith(path.endsWith('/') ? path : path + '/');
}

// The browser's list holds the cookies of every site.
net::Fields cookies_for(const Json& cookies, const QUrl& url) {
    net::Fields fields;
    for (const Json& cookie : as_array(cookies)) {
        const QString name = to_text(member(cookie, "name"));
        const QString value = to_text(member(cookie, "value"));
        if (!name.isEmpty() && !contains_any(name + value, {"\r", "\n", ";"}) && cookie_applies(cookie, url))
            fields.emplace_back(name, value);
    }
    return fields;
}

}  // namespace

AccountIdentity extract_identity(const QString& body, const QStringList& dom_candidates) {
    static const QRegularExpression DOUYIN_ID = regex(R"(抖音号[：:\s]+([A-Za-z0-9_-]+))");
    static const QRegularExpression FOLLOWERS =
        regex(R"((?:粉丝|fans?)[：:\s]*(\d+(?:\.\d+)?\s*[万w亿]?))", QRegularExpression::CaseInsensitiveOption);
    AccountIdentity identity{.nickname = {},
                             .douyin_id = DOUYIN_ID.match(body).captured(1),
                             .followers = remove_whitespace(FOLLOWERS.match(body).captured(1))};
    for (const QString& candidate : nickname_candidates(body, dom_candidates)) {
        const QString text = trim(collapse_whitespace(candidate), " |｜");
        if (!could_be_nickname(text)) continue;
        identity.nickname = text;
        break;
    }
    return identity;
}

AccountIdentity cookie_identity_api(const AccountContext& context, const Account& account, const Json& cookies,
                                    const RequestOrigin& origin, const StopToken& stop) {
    net::HttpRequest request;
    if (const auto proxy = validated_saved_proxy(context.store, account, context.clock))
        request.proxy = proxy_request_route(*proxy);
    request.url = context.endpoints.creator_base_url + "/aweme/v1/creator/user/info/";
    request.headers = {{"accept", "application/json"},
                       {"referer", first_non_empty({origin.referer, creator_home_url(context.endpoints)})},
                       {"user-agent", first_non_empty({origin.user_agent, DEFAULT_USER_AGENT})}};
    request.cookies = cookies_for(cookies, QUrl(request.url));
    request.connect_limit = 3s;
    request.idle_limit = 6s;
    request.stop = stop;

    const net::HttpResponse response = net::HttpClient(context.endpoints.ca_file).send(request);
    if (response.status == 401 || response.status == 403) return {};
    if (response.status >= 400) throw RuntimeError(fmt("账号信息接口返回 HTTP {}。", response.status));
    const Json reply = parse_json(response.body);
    const auto field = [&](const char* key) {
        return trim(to_text(member(member(reply, "douyin_user_verify_info"), key)));
    };
    return {field("nick_name"), field("douyin_unique_id"), field("follower_count")};
}

}  // namespace vantelo::publishing
