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
// What a card shows beside a name.
const QStringList BADGES = {"复制", "已认证", "个人认证", "企业认证"};
const QString ID_CHARACTERS = "A-Za-z0-9_.";

bool could_be_nickname(const QString& text) {
    static const QRegularExpression PAGE_WORDING = regex("抖音号|登录|^(发布|新的创作|数据中心)");
    static const QRegularExpression COUNT = regex(R"(^(粉丝|关注|获赞|作品)\s*[:：]?\s*\d)");
    const int length = text_length(text);
    return length >= 2 && length <= 40 && !MENU_ENTRIES.contains(text) && !BADGES.contains(text) &&
           !text.contains(PAGE_WORDING) && !text.contains(COUNT);
}

// Full-width letters and digits as their ASCII ones, without zero-width and other format characters.
QString folded_for_id(const QString& text) {
    QString kept;
    for (const char32_t point : text.toUcs4()) {
        if (QChar::category(point) != QChar::Other_Format) kept += QString::fromUcs4(&point, 1);
    }
    return kept.normalized(QString::NormalizationForm_KC);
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
    static const QRegularExpression DOUYIN_ID = regex(fmt(R"(抖音号[：:\s]+([{}]+))", ID_CHARACTERS));
    static const QRegularExpression FOLLOWERS =
        regex(R"((?:粉丝|fans?)[：:\s]*(\d+(?:\.\d+)?\s*[万w亿]?))", QRegularExpression::CaseInsensitiveOption);
    AccountIdentity identity{.nickname = {},
                             .douyin_id = DOUYIN_ID.match(folded_for_id(body)).captured(1),
                             .followers = remove_whitespace(FOLLOWERS.match(body).captured(1))};
    for (const QString& candidate : nickname_candidates(body, dom_candidates)) {
        const QString text = trim(collapse_whitespace(candidate), " |｜");
        if (!could_be_nickname(text)) continue;
        identity.nickname = text;
        break;
    }
    return identity;
}

QString douyin_id_from_text(const QString& text) {
    static const QRegularExpression ID = regex(fmt("^[{}]+$", ID_CHARACTERS));
    const QString folded = trim(folded_for_id(text));
    return ID.match(folded).hasMatch() ? folded : QString();
}

QString douyin_id_from_pieces(const QStringList& pieces) {
    static const QRegularExpression WHITESPACE = regex(R"(\s+)");
    QString id;
    for (const QString& piece : pieces) {
        const QString folded = folded_for_id(piece);
        const QStringList words = folded.split(WHITESPACE);
        // "lulu" and " 已认证" are the id and a badge; "lulu" and ".2024" one id written in two elements.
        if (!id.isEmpty() && words.first().isEmpty()) break;
        const QString part = douyin_id_from_text(trim(folded).section(WHITESPACE, 0, 0));
        // A name or a word of the page after the label is no id; after an id it is a badge.
        if (part.isEmpty()) break;
        id += part;
        if (words.size() > 1) break;
    }
    return douyin_id_from_text(id);
}

AccountIdentity identity_of_card(const IdentityCard& card) {
    AccountIdentity identity = extract_identity(card.text, card.names);
    if (!card.id_pieces.isEmpty()) identity.douyin_id = douyin_id_from_pieces(card.id_pieces);
    return identity;
}

PageIdentity identity_of_cards(const std::vector<IdentityCard>& cards) {
    std::vector<AccountIdentity> own;
    std::vector<AccountIdentity> plain;
    for (const IdentityCard& card : cards) {
        if (card.choice) continue;
        (card.own ? own : plain).push_back(identity_of_card(card));
    }
    const std::vector<AccountIdentity>& deciding = own.empty() ? plain : own;
    if (cards.empty()) return {};
    if (deciding.empty() || std::ranges::count(deciding, deciding.front()) != std::ssize(deciding))
        return {.undecided = true};
    return {.identity = deciding.front()};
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
    const QString id = field("douyin_unique_id");
    return {field("nick_name"), first_non_empty({douyin_id_from_text(id), id}), field("follower_count")};
}

}  // namespace vantelo::publishing
