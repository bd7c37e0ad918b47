#include "publishing/proxy/ip_lookup.h"
#include "publishing/proxy/proxy_expiry.h"
#include "publishing/proxy/proxy_gate.h"
#include "publishing/proxy/proxy_routes.h"
#include "publishing/proxy/proxy_text.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using namespace publishing;

TEST(ProxyText, ReadsTheThreeFormsAndNeverEchoesABadOne) {
    EXPECT_EQ(parse_proxy_text("SOCKS5://u:p%40s%s@[::1]:1080/"),
              (ParsedProxyText{"socks5", "::1", 1080, "u", "p@s%s"}));
    EXPECT_EQ(parse_proxy_text("a.cn | 80 | u | p"), (ParsedProxyText{"http", "a.cn", 80, "u", "p"}));
    EXPECT_EQ(parse_proxy_text(" 10.0.0.1:8080 ").auth_mode(), "ip_whitelist");
    for (const auto& [text, message] : {std::pair{"a|80|secret", "竖线格式应为：IP|端口|用户名|密码。"},
                                        {"a|secret|u|p", "代理端口必须是数字。"},
                                        {"http://u:secret/x@a:80", "代理端口必须是数字。"},
                                        {"ftp://u:secret@a:21", "代理协议只支持 HTTP、HTTPS 或 SOCKS5。"},
                                        {"a:70000", "代理 IP/域名或端口无效。"},
                                        {"http://secret@a:80", "代理用户名和密码必须同时存在。"}}) {
        EXPECT_EQ(thrown_message([&] { parse_proxy_text(text); }), message) << text;
    }
}

TEST(ProxyExpiry, KnowsTheVendorsForms) {
    const TestClock clock(QDateTime(QDate(2025, 6, 30), QTime(12, 0)));
    for (const char* past : {"2025-06-30", "2025/06/30 11:59", "1700000000", "1700000000000", "2025-06-29T00:00:00Z"})
        EXPECT_TRUE(proxy_expired(past, clock)) << past;
    for (const char* open : {"", "长期", "2025/06/30", "至2025年6月30日", "2025-06-30 18:00", "1900000000000"})
        EXPECT_FALSE(proxy_expired(open, clock)) << open;
    EXPECT_THROW(proxy_expired("2025-13-01", clock), ValueError);
}

TEST(IpLookup, LabelsPlacesAndComparesWholeAddresses) {
    EXPECT_EQ(format_ip_location({"China", "Guangdong Sheng", "Shenzhen City"}), "广东 · Shenzhen");
    EXPECT_EQ(format_ip_location({"Japan", "Tokyo", "Tokyo"}), "Japan · Tokyo");
    EXPECT_TRUE(mentions_ip_address(R"(<pre>{"ip":"1.2.3.4"}</pre>)", "1.2.3.4"));
    EXPECT_FALSE(mentions_ip_address(R"({"ip":"1.2.3.45"} 11.2.3.4)", "1.2.3.4"));
}

TEST(ProxyGate, RefusesWhateverIsNotTestedAndUsable) {
    const TempDir folder;
    const TestClock clock;
    JsonStore store(folder.path("config.json"));
    const ProxyEndpoint good{.name = "甲", .host = "::1", .port = 80, .status = PROXY_STATUS_OK, .last_checked = 1};
    Account account;
    EXPECT_FALSE(validated_saved_proxy(store, account, clock));
    account.set_groups("未绑定组");
    account.proxy_id = good.proxy_id;
    const auto refusal = [&] { return thrown_message([&] { validated_saved_proxy(store, account, clock); }); };
    EXPECT_THAT(refusal(), HasText("已经不存在"));

    store.upsert_proxy(good);
    EXPECT_EQ(chrome_proxy_arguments(validated_saved_proxy(store, account, clock)).first(),
              "--proxy-server=http://[::1]:80");
    const std::pair<void (*)(ProxyEndpoint&), const char*> faults[] = {
        {[](ProxyEndpoint& proxy) { proxy.enabled = false; }, "已停用"},
        {[](ProxyEndpoint& proxy) { proxy.last_checked = 0; }, "没有可复用的有效检测结果"},
        {[](ProxyEndpoint& proxy) { proxy.port = 0; }, "配置不完整"},
        {[](ProxyEndpoint& proxy) { proxy.expires_at = "2020-01-01"; }, "已过期"}};
    for (const auto& [spoil, message] : faults) {
        store.upsert_proxy(good);
        store.update_proxy(good.proxy_id, spoil);
        EXPECT_THAT(refusal(), HasText(message));
    }
    EXPECT_EQ(store.proxies().at(0).status, "已过期");
    EXPECT_THROW(chrome_proxy_arguments(ProxyEndpoint{.host = "a,direct://", .port = 80}), RuntimeError);
}

}  // namespace
}  // namespace vantelo::test
