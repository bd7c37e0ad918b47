#include "publishing/accounts/identity_reader.h"

#include <QUrl>

#include "base/text.h"
#include "publishing/accounts/cookie_secret.h"

namespace vantelo::publishing {
namespace {

const QStringList LOGIN_PROMPTS = {"扫码登录", "验证码登录", "登录后免费"};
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
    AccountIdentity identity;
    if (visible_tab_) identity = inspect_tab(*visible_tab_);
    if (!identity.known()) identity = inspect(creator_tabs_);
    if (!identity.known()) identity = ask_with_browser_cookies();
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

AccountIdentity IdentityReader::inspect_tab(const browser::TabInfo& tab) {
    static const auto CANDIDATES = browser::Script::load("publishing/accounts/scripts/identity_candidates.js");
    try {
        const browser::Page page = browser_.tab(tab.id);
        const QString body = page.body_text();
        if (AccountIdentity identity = extract_identity(body, to_texts(page.run(CANDIDATES))); identity.known())
            return identity;
        if (contains_any(body, LOGIN_PROMPTS)) {
            login_page_seen_ = true;
        } else if (shows_network_error(body)) {
            network_error_seen_ = true;
        }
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
    if (!network_error_seen_)
        return "已经连接浏览器，但未读取到抖音昵称。现有页面没有被刷新或新开，请确认登录完成后重试。";
    return fmt("创作者中心首页暂未加载出账号信息，后台读取也未成功{}。现有页面没有被刷新或新开页面，请稍后重试。",
               backend_error_.isEmpty() ? QString() : fmt("（后台接口：{}）", backend_error_));
}

}  // namespace vantelo::publishing
