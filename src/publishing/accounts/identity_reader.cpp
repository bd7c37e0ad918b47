#include "publishing/accounts/identity_reader.h"

#include <QUrl>

#include "base/text.h"
#include "publishing/accounts/cookie_secret.h"

namespace vantelo::publishing {
namespace {

constexpr const char* NO_TAB = "未找到登录浏览器页面，请重新打开账号登录窗口。";

std::vector<browser::TabInfo> list_tabs(const browser::Browser& browser) {
    try {
        return browser.tabs();
    } catch (const browser::BrowserError&) {
        return {};
    }
}

bool shows_network_error(const QString& body) {
    return body.contains("网络请求错误") || (body.contains("加载中") && !body.contains("抖音号"));
}

std::vector<IdentityCard> cards_of(const Json& read) {
    std::vector<IdentityCard> cards;
    for (const Json& card : as_array(member(read, "cards"))) {
        cards.push_back({.names = to_texts(member(card, "names")),
                         .id_pieces = to_texts(member(card, "id_pieces")),
                         .text = to_text(member(card, "text")),
                         .own = to_bool(member(card, "own"), false),
                         .choice = to_bool(member(card, "choice"), false)});
    }
    return cards;
}

QString described(const AccountIdentity& identity) {
    return fmt("{}（抖音号 {}）", identity.nickname, first_non_empty({identity.douyin_id, "未读取到"}));
}

}  // namespace

IdentityReader::IdentityReader(const AccountContext& context, Account account, const browser::Browser& browser,
                               bool use_visible_tab, StopToken stop)
    : context_(context), account_(std::move(account)), browser_(browser), stop_(std::move(stop)) {
    const std::vector<browser::TabInfo> tabs = list_tabs(browser_);
    const QString creator_host = QUrl(context_.endpoints.creator_base_url).host();
    for (const browser::TabInfo& tab : tabs) {
        if (QUrl(tab.url).host() == creator_host) creator_tabs_.push_back(tab);
    }
    if (!use_visible_tab) return;
    if (tabs.empty()) throw RuntimeError(NO_TAB);
    visible_tab_ = tabs.front();
}

AccountIdentity IdentityReader::read() {
    if (const AccountIdentity answer = ask_with_browser_cookies(); answer.known()) {
        compare_with_page(answer);
        return answer;
    }
    AccountIdentity identity;
    if (visible_tab_) identity = inspect_tab(*visible_tab_);
    if (!identity.known()) identity = inspect(creator_tabs_);
    if (!identity.known()) identity = watch_tabs();
    if (!identity.known() && login_page_seen_ && !account_.cookie_secret.isEmpty()) identity = restore_cookie_backup();
    if (!identity.known()) throw RuntimeError(failure_reason());
    return identity;
}

Json IdentityReader::cookies() const {
    return any_page().cookies();
}

AccountIdentity IdentityReader::inspect(const std::vector<browser::TabInfo>& tabs) {
    for (const browser::TabInfo& tab : tabs) {
        if (AccountIdentity identity = inspect_tab(tab); identity.known()) return identity;
    }
    return {};
}

// A page that shows a login tells no identity, whatever it still shows of an earlier one.
AccountIdentity IdentityReader::inspect_tab(const browser::TabInfo& tab) {
    static const auto CARDS =
        browser::Script::load("publishing/accounts/scripts/identity_cards.js",
                              {"creator_page/scripts/prelude.js", "publishing/accounts/scripts/login_signs.js"});
    try {
        const browser::Page page = browser_.tab(tab.id);
        const Json read = page.run(CARDS);
        if (!as_array(member(read, "login_signs")).empty()) {
            login_page_seen_ = true;
            return {};
        }
        const PageIdentity shown = identity_of_cards(cards_of(read));
        if (shown.identity.known()) return shown.identity;
        several_accounts_seen_ = several_accounts_seen_ || shown.undecided;
        if (shows_network_error(page.body_text())) network_error_seen_ = true;
    } catch (const browser::BrowserError&) {
        // The operator may be closing or leaving the page; it tells nothing then.
    }
    return {};
}

AccountIdentity IdentityReader::ask_with_browser_cookies() {
    RequestOrigin origin;
    if (visible_tab_ || !creator_tabs_.empty())
        origin = origin_of(visible_tab_ ? *visible_tab_ : creator_tabs_.front());
    try {
        return cookie_identity_api(context_, account_, cookies(), origin, stop_);
    } catch (const Error& error) {
        stop_.throw_if_stopped();
        backend_error_ = error.message();
        return {};
    }
}

// The page may be slow, or stale after a change of name; the answer is the platform's own.
void IdentityReader::compare_with_page(const AccountIdentity& answer) {
    AccountIdentity shown;
    if (visible_tab_) shown = inspect_tab(*visible_tab_);
    if (!shown.known()) shown = inspect(creator_tabs_);
    const bool differs =
        shown.nickname != answer.nickname ||
        (!shown.douyin_id.isEmpty() && !answer.douyin_id.isEmpty() && shown.douyin_id != answer.douyin_id);
    if (!shown.known() || !differs || !context_.log) return;
    context_.log(fmt("【{}】页面上显示的账号是 {}，账号接口返回的是 {}：以账号接口为准。", account_.name,
                     described(shown), described(answer)));
}

AccountIdentity IdentityReader::watch_tabs() {
    if (login_page_seen_) return {};
    AccountIdentity identity;
    browser_.pacer().poll(3s, 250ms, [&] {
        identity = visible_tab_ ? inspect_tab(*visible_tab_) : inspect(creator_tabs_);
        return identity.known() || login_page_seen_;
    });
    return identity;
}

AccountIdentity IdentityReader::restore_cookie_backup() {
    try {
        const Json saved = unprotect_cookies(account_.cookie_secret);
        any_page().set_cookies(saved);
        login_page_seen_ = network_error_seen_ = false;
        return cookie_identity_api(context_, account_, saved, {visible_tab_ ? visible_tab_->url : QString(), {}},
                                   stop_);
    } catch (const Error& error) {
        stop_.throw_if_stopped();
        throw RuntimeError(fmt("完整 Cookie 已保存，但恢复登录失败：{}", error.message()));
    }
}

RequestOrigin IdentityReader::origin_of(const browser::TabInfo& tab) const {
    static const browser::Script USER_AGENT("() => navigator.userAgent");
    try {
        return {tab.url, to_text(browser_.tab(tab.id).run(USER_AGENT))};
    } catch (const browser::BrowserError&) {
        return {tab.url, {}};
    }
}

// Cookies belong to the browser, but are reached through a tab.
browser::Page IdentityReader::any_page() const {
    const std::vector<browser::TabInfo> tabs = browser_.tabs();
    if (tabs.empty()) throw RuntimeError(NO_TAB);
    return browser_.tab(tabs.front().id);
}

QString IdentityReader::failure_reason() const {
    if (login_page_seen_) return "当前浏览器还没有完成登录，请扫码完成后再点击“已登录”。";
    if (several_accounts_seen_)
        return "无法确定当前登录的账号：页面上有不止一个账号的信息，没有标明哪一个是当前登录的账号，账号接口也没有回答。"
               "请在该账号的浏览器中确认登录的是哪个账号，只留下它自己的创作者中心首页后重试。";
    if (!network_error_seen_)
        return "已经连接浏览器，但未读取到抖音昵称。现有页面没有被刷新或新开，请确认登录完成后重试。";
    return fmt("创作者中心首页暂未加载出账号信息，后台读取也未成功{}。现有页面没有被刷新或新开页面，请稍后重试。",
               backend_error_.isEmpty() ? QString() : fmt("（后台接口：{}）", backend_error_));
}

}  // namespace vantelo::publishing
