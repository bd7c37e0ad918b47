#include "base/text.h"
#include "publishing/accounts/account_service.h"
#include "publishing/chrome/publishing_browser.h"
#include "publishing/proxy/proxy_routes.h"
#include "publishing/proxy/saved_proxies.h"
#include "support/checks.h"
#include "support/http_server.h"
#include "support/publishing/account_profiles.h"
#include "support/publishing/real_proxy.h"

namespace vantelo::test {
namespace {

using namespace publishing;

// One HTTPS server plays the creator centre and the echo, location and whitelist services.
struct ProxyTest : testing::TestWithParam<const char*> {
    ProxyTest() {
        site.routes().Get("/echo", [this](const httplib::Request& request, auto& response) {
            if (during_echo) during_echo();
            direct_requests += request.remote_addr != PROXY_EXIT_IP.toStdString();
            reply_json(response, {{"ip", request.remote_addr}});
        });
        site.routes().Get("/own-ip", [](const auto&, auto& response) {
            reply_json(response, {{"ip", "203.0.113.7"}});
        });
        site.routes().Get("/where/.*", [](const auto&, auto& response) {
            reply_json(response, {{"country", "China"}, {"region", "Guangdong"}, {"city", "深圳"}});
        });
        site.routes().Post("/api/client/whitelist/check", [](const httplib::Request& request, auto& response) {
            const Json body = parse_json(request.body);
            const bool known =
                body["publicIp"] == "203.0.113.7" && body["requestedProxy"]["password"] == Json(PROXY_PASSWORD);
            reply_json(response, {{"authorized", known}, {"expireTime", "2099-01-01"}}, known ? 200 : 403);
        });
        site.start();
        endpoints.creator_base_url = fmt("https://{}:{}", PROXIED_HOST, site.port());
        endpoints.ip_echo_url = endpoints.creator_base_url + "/echo";
        endpoints.ipv4_echo_url = site.url("/own-ip");
        endpoints.ip_location_base_url = site.url("/where");
        endpoints.chrome_path = profiles.chrome_path();
        endpoints.ca_file = test_ca_file();
        // As the program and its workers do at their start.
        proxy_bridges().set_ca_file(endpoints.ca_file);
        service.emplace(AccountContext{store, endpoints, clock, profiles.ports()}, profiles.profile_root());
        account.set_groups("未绑定组");
        account.proxy_id = proxy.endpoint().proxy_id;
    }

    // What the publishing browser shows of the echo service; empty when it does not get there.
    QString browse(const ProxySource& source) {
        PublishingBrowser launcher(
            endpoints, source, [](const QString&) {}, clock);
        const BrowserSession session = launcher.open(account, true);
        return session.page.navigate(endpoints.ip_echo_url, {.limit = 60s, .wait_for_load = true}).ok()
                   ? session.page.body_text()
                   : "";
    }
    // A build whose relay speaks no TLS refuses an https proxy with a login, at save and at test, rather than send the
    // login in clear. True when it did.
    bool refused_as_https_with_login() {
        if (proxy.endpoint().protocol != "https" || relay_speaks_tls()) return false;
        EXPECT_EQ(thrown_message([&] { service->save_proxy(proxy.endpoint(), PROXY_PASSWORD); }),
                  HTTPS_LOGIN_UNSUPPORTED);
        EXPECT_EQ(failure_of(proxy.endpoint()), HTTPS_LOGIN_UNSUPPORTED);
        EXPECT_THAT(store.proxies(), ElementsAre());
        return true;
    }
    QString failure_of(const ProxyEndpoint& saved) {
        return thrown_message([&] { service->test_proxy(saved); });
    }

    std::function<void()> during_echo;
    std::atomic<int> direct_requests = 0;
    HttpServer site{HttpServer::Scheme::Https};
    RealProxy proxy{GetParam()};
    PatientClock clock;
    TestProfiles profiles;
    JsonStore store{profiles.path("config.json")};
    Account account = profiles.account("店 a");
    Endpoints endpoints;
    std::optional<AccountService> service;
};

TEST_P(ProxyTest, ASavedAndTestedProxyCarriesTheBrowser) {
    if (refused_as_https_with_login()) return;
    const ProxyEndpoint saved = service->save_proxy(proxy.endpoint(), PROXY_PASSWORD);
    EXPECT_THAT(thrown_message([&] { browse(gated_proxy(store, clock)); }), HasText("配置已修改，请重新检测。"));
    EXPECT_THAT(profiles.chrome_starts(), ElementsAre());

    EXPECT_EQ(service->test_proxy(saved).exit_ip, PROXY_EXIT_IP);
    EXPECT_EQ(store.proxies().at(0).region, "广东 · 深圳");
    EXPECT_THAT(browse(gated_proxy(store, clock)), HasText(PROXY_EXIT_IP));
    EXPECT_THAT(profiles.chrome_starts().join(' '), Not(HasText(PROXY_PASSWORD)));

    proxy.stop();
    EXPECT_EQ(browse(gated_proxy(store, clock)), "");
    EXPECT_EQ(direct_requests, 0);
}

TEST_P(ProxyTest, AWrongPasswordFailsAndNothingGoesDirect) {
    if (refused_as_https_with_login()) return;
    const ProxyEndpoint saved = service->save_proxy(proxy.endpoint(), "wrong");
    EXPECT_THAT(failure_of(saved), HasText("代理服务器连接失败"));
    EXPECT_EQ(store.proxies().at(0).status, "检测失败");
    EXPECT_EQ(browse(fixed_proxy(saved)), "");
    EXPECT_EQ(direct_requests, 0);
}

// An https proxy is reached over TLS, so the login never crosses in clear; the relay trusts the configured authority.
INSTANTIATE_TEST_SUITE_P(Protocols, ProxyTest, testing::Values("http", "https", "socks5"));

struct ProxyOutcome : ProxyTest {};

TEST_P(ProxyOutcome, AManagedProxyIsWhitelistedFirst) {
    store.set_proxy_service_config({true, site.url(), "OPERATOR"});
    EXPECT_EQ(failure_of(service->save_proxy(proxy.endpoint(), "wrong")),
              "白名单核验失败：代理授权失败（HTTP_403）：代理白名单验证失败");

    ProxyEndpoint picky = proxy.endpoint();
    picky.expected_ip = "127.0.0.2";
    EXPECT_THAT(failure_of(service->save_proxy(picky)), HasText("与期望IP 127.0.0.2 不一致"));
    EXPECT_EQ(store.proxies().at(0).expires_at, "2099-01-01");
}

TEST_P(ProxyOutcome, ASlowTestNeitherUndoesAnEditNorRevivesAProxy) {
    const ProxyEndpoint saved = service->save_proxy(proxy.endpoint());
    ProxyEndpoint edited = saved;
    edited.host = "10.0.0.9";
    during_echo = [&] { service->save_proxy(edited); };
    EXPECT_THAT(failure_of(saved), HasText("已被修改或删除"));
    EXPECT_THAT(store.proxies(), ElementsAre(edited));

    store.delete_proxy(saved.proxy_id);
    proxy.stop();
    failure_of(saved);
    EXPECT_THAT(store.proxies(), ElementsAre());
}

INSTANTIATE_TEST_SUITE_P(Protocols, ProxyOutcome, testing::Values("http"));

}  // namespace
}  // namespace vantelo::test
