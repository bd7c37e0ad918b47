#include "browser/browser.h"

#include "browser/protocol/session.h"
#include "net/http_client.h"

namespace vantelo::browser {
namespace {

constexpr Seconds QUIT_GRACE = 5s;
constexpr Seconds LIST_LIMIT = 2s;

// Only the HTTP endpoint lists tabs by their last use. Without its answer they stay as they are.
void sort_by_last_use(std::vector<TabInfo>& tabs, const QUrl& websocket) {
    QStringList order;
    try {
        const QString url = "http://" + websocket.authority() + "/json/list";
        const Json list = parse_json(net::HttpClient().send({.url = url, .total_limit = LIST_LIMIT}).body);
        for (const Json& entry : as_array(list)) order << to_text(member(entry, "id"));
    } catch (const Error&) {
        return;
    }
    std::ranges::stable_sort(tabs, {}, [&](const TabInfo& tab) { return order.indexOf(tab.id); });
}

}  // namespace

Browser Browser::attach(const QString& websocket_url, const AttachOptions& options) {
    auto connection = std::make_shared<Connection>(QUrl(websocket_url), options.timeouts, options.pacer);
    try {
        connection->call({}, {"Browser.getVersion"});
    } catch (const BrowserTimeoutError&) {
        throw DisconnectedError();
    }
    return Browser(std::move(connection));
}

std::vector<TabInfo> Browser::tabs() const {
    const Json answer = connection_->call({}, {"Target.getTargets"});
    std::vector<TabInfo> tabs;
    for (const Json& target : member(answer, "targetInfos")) {
        const TabInfo tab{to_text(target["targetId"]), to_text(target["url"]), to_text(target["title"])};
        const bool ordinary = target["type"] == "page" && !target.contains("subtype");
        if (ordinary && !tab.url.startsWith("devtools://")) tabs.push_back(tab);
    }
    if (tabs.size() > 1) sort_by_last_use(tabs, connection_->url());
    return tabs;
}

Page Browser::tab(const QString& id) const {
    return Page(std::make_shared<Session>(connection_, id.toStdString()));
}

Page Browser::latest_tab() const {
    const auto open = tabs();
    return open.empty() ? new_tab() : tab(open.front().id);
}

Page Browser::new_tab() const {
    return tab(to_text(connection_->call({}, {"Target.createTarget", {{"url", "about:blank"}}})["targetId"]));
}

Pacer& Browser::pacer() const {
    return connection_->pacer();
}

void Browser::detach() const {
    connection_->close(0s);
}

void Browser::quit() const {
    connection_->post({}, {"Browser.close"});
    connection_->close(QUIT_GRACE);
}

}  // namespace vantelo::browser
