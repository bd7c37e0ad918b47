#include "config_fixture.h"
#include "store/protected_secret.h"

namespace vantelo::test {
namespace {

TEST_F(ConfigTest, PlainHttpIsOnlyForThisMachine) {
    auto& store = open();
    for (const QString url : {"http://localhost:8080", "HTTP://[::1]:1", "https://example.test/api"}) {
        store.set_proxy_service_config({false, " " + url + "//", " "});
        EXPECT_EQ(store.proxy_service_config(), (ProxyServiceConfig{false, url, MANAGED_PROXY_USERNAME}));
    }
    for (const QString url : {"http://example.test", "ftp://localhost", "http://localhost@example.test", "localhost"}) {
        EXPECT_THAT(refusal([&] { store.set_proxy_service_config({.url = url}); }), HasText("必须使用 HTTPS"));
        EXPECT_THAT(refusal([&] { store.set_ai_copywriting_config({"qwen", url, "m"}); }), HasText("必须使用 HTTPS"));
    }
}

TEST_F(ConfigTest, AnAiKeyStaysUntilItIsCleared) {
    auto& store = open();
    EXPECT_EQ(store.ai_copywriting_config("nobody").provider, "deepseek");
    store.set_ai_copywriting_config({"DOUBAO ", "https://ai.test/", "m", " key "});
    store.set_ai_copywriting_config({"doubao", "https://ai.test/", "doubao-seed-2-0-lite-260215"});
    const AiCopywritingConfig config = store.ai_copywriting_config({}, true);
    EXPECT_THAT((QStringList{config.provider, config.api_base, config.model, config.api_key}),
                ElementsAre("doubao", "https://ai.test", "doubao-seed-2-0-mini-260428", "key"));
    EXPECT_EQ(store.ai_copywriting_config().api_key, "");
    EXPECT_FALSE(store.set_ai_copywriting_config({"doubao", "https://ai.test", "m", "new", true}).api_key_saved);
}

TEST_F(ConfigTest, NoSecretReachesTheDiskInTheClear) {
    auto& store = open();
    const QByteArray secret = "很秘密-s3cret-value";
    store.upsert_proxy({.password_secret = protect_local_secret(secret)});
    store.upsert_account({.profile_dir = "/p", .cookie_secret = protect_local_secret(secret)});
    store.set_ai_copywriting_config({"qwen", "https://ai.test", "m", secret});
    EXPECT_EQ(store.set_statistics_sync_config({.source_member_id = "7", .token = secret}).token, "");
    store.load();
    for (const QString& name : folder.list()) {
        EXPECT_FALSE(folder.read(name).contains("s3cret") || folder.read(name).contains(secret.toBase64())) << name;
    }
    EXPECT_EQ(store.statistics_sync_config(true).token, QString(secret));
    EXPECT_EQ(unprotect_local_secret(store.proxies()[0].password_secret), QString(secret));
    EXPECT_THAT(thrown_message([&] { unprotect_local_secret(secret); }), HasText("不是受保护格式"));
    EXPECT_THAT(thrown_message([] { unprotect_local_secret("dpapi:AAAA"); }), HasText("无法由当前 Windows 用户解密"));
}

TEST_F(ConfigTest, AnOlderFlatBindingMovesUnderItsMember) {
    auto& store = open(R"({"member_auth": {"user_id": 42},
        "statistics_sync": {"base_url": "https://s.test", "token_secret": "dpapi:foreign", "token_expires_at": ""},
        "oem_website_cache": {"by_username": {"amy": {"oemUrl": "https://o.test"}}}})");
    const StatisticsSyncConfig config = store.statistics_sync_config(true);
    EXPECT_EQ(config.source_member_id + config.base_url + config.token, "42https://s.test");
    EXPECT_EQ(config.installation_id, config.client_installation_id);
    EXPECT_EQ(on_disk()["statistics_sync"].size(), 4u);
    EXPECT_EQ(store.cached_oem_website(" AMY ").value().oem_url, "https://o.test");
    EXPECT_THAT(refusal([&] { store.set_statistics_sync_config({}); }), HasText("缺少 www 会员身份"));
}

TEST_F(ConfigTest, TheLocationLibraryStaysSorted) {
    auto& store = open();
    for (const PoiItem& item :
         {PoiItem{"1", "b", "", "上海"}, {"2", "c", "", "上海"}, {"3", "z"}, {" 2", "a", "", "上海"}}) {
        store.upsert_poi(item);
    }
    EXPECT_THAT(store.poi_library(), ElementsAre(store.poi_by_id("3"), store.poi_by_id(" 2 "), store.poi_by_id("1")));
    store.delete_pois({"1 ", "3", ""});
    EXPECT_THAT(store.poi_library(), ElementsAre(PoiItem{"2", "a", "", "上海"}));
    EXPECT_THAT(refusal([&] { store.upsert_poi({"4", " "}); }), HasText("不能为空"));
}

}  // namespace
}  // namespace vantelo::test
