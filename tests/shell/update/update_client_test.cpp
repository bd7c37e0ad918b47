#include "shell/update/update_client.h"

#include "base/text.h"
#include "platform/files.h"
#include "standin/update_feed.h"
#include "support/checks.h"
#include "support/update_package.h"

namespace vantelo::test {
using namespace shell;
namespace {

struct UpdateClient : testing::Test {
    UpdateClient() {
        UpdatePackage delta_package(10, 30), universal_package(-1, 30);
        delta_package.patch("Vantelo", "old program", "new program");
        universal_package.replace("Vantelo", "new program");
        delta = delta_package.write(folder.path("delta.zip"));
        universal = universal_package.write(folder.path("universal.zip"));
        folder.write("install/Vantelo", "old program");
    }

    IncrementalUpdateClient client() const {
        return {folder.write("update_config.json", dump_json(config)), {"V1", 10}, net::HttpClient(test_ca_file())};
    }

    QByteArray download() const {
        const Release release = client().check().value();
        return platform::read_file(
            client().download_best(release, folder.path("cache"), folder.path("install"), [](qint64, qint64) {}));
    }

    TempDir folder;
    UpdateFeed server{"V3", 30};
    Json config = server.client_config();
    QString delta;
    QString universal;
};

}  // namespace

TEST(UpdateConfiguration, IsCreatedWithTheDefaultsAndSavedKeysWin) {
    const TempDir folder;
    EXPECT_EQ(ensure_update_config(folder.path("assets/a.json")).feed_urls.size(), 2);
    EXPECT_EQ(parse_json(folder.read("assets/a.json")), default_update_config());
    const UpdateConfig config = ensure_update_config(folder.write("b.json", R"({"auto_check":false})"));
    EXPECT_TRUE(config.enabled && !config.auto_check && config.allowed_hosts.size() == 2);
    EXPECT_EQ(thrown_message([&] { ensure_update_config(folder.write("c.json", "[]")); }), "更新配置格式错误。");
}

TEST(ReleaseChoice, TakesTheShortestRoadToTheLatestBuild) {
    const auto entry = [](int target, const char* name, int digest_length = 64) {
        return Json{
            {"targetVersionCode", target}, {"url", fmt("https://h/{}", name)}, {"sha256", QString(digest_length, 'A')}};
    };
    const auto choose = [](const Json& direct, const Json& universal, int latest = 30) -> QString {
        const Json feed = {{"format", "tamor-update-feed-v1"},
                           {"product", "p"},
                           {"latest", {{"versionCode", latest}, {"version", "V3"}}},
                           {"deltas", {{"10", direct}}},
                           {"universal", universal}};
        try {
            const auto release = choose_release(feed, {.product = "p"}, {"V1", 10});
            return release ? release->version + ' ' + release->package.url.back() + (release->fallback ? "+" : "")
                           : "none";
        } catch (const UpdateError& error) {
            return error.message();
        }
    };
    EXPECT_EQ(choose(entry(30, "d"), entry(30, "u")), "V3 d+");
    EXPECT_EQ(choose(entry(30, "d"), entry(30, "u", 63)), "V3 d");
    EXPECT_EQ(choose(entry(20, "d"), entry(30, "u")), "V3 u");
    EXPECT_EQ(choose(entry(20, "d"), nullptr), "20 d");
    EXPECT_EQ(choose(entry(30, "d"), nullptr, 10), "none");
    EXPECT_EQ(choose(entry(40, "d"), nullptr), "差分包目标版本不在有效升级链中。");
    EXPECT_EQ(choose(entry(30, "d", 63), nullptr), "差分包缺少有效的 SHA256。");
    EXPECT_THAT(choose(nullptr, entry(20, "u")), HasText("发现 V3，但服务器没有提供适用于当前版本 V1"));
}

TEST_F(UpdateClient, DownloadsTheDeltaOnceAndTheUniversalPackageForAChangedInstallation) {
    server.add_delta(10, delta);
    EXPECT_EQ(download(), platform::read_file(delta));
    folder.write("install/Vantelo", "tampered");
    EXPECT_THAT(thrown_message([&] { download(); }), HasText("服务器未提供通用更新包"));
    EXPECT_EQ(server.downloads(), 1);

    server.add_universal(universal);
    EXPECT_EQ(download(), platform::read_file(universal));
    EXPECT_EQ(folder.list("cache"), QStringList{"delta-10-to-30.zip"});
}

TEST_F(UpdateClient, KeepsNothingThatIsUnverifiedOrCameFromAnotherHost) {
    Json& entry = server.add_delta(10, delta);
    const QString url = to_text(entry["url"]);
    entry["url"] = server.redirect_to(QString(url).replace("127.0.0.1", "localhost"));
    EXPECT_EQ(thrown_message([&] { download(); }), "更新地址不属于允许的腾讯云/CDN 域名。");
    entry["url"] = server.redirect_to(QString(url).replace("https", "http"));
    EXPECT_EQ(thrown_message([&] { download(); }), "更新地址必须使用 HTTPS。");
    EXPECT_EQ(server.downloads(), 0);

    entry["url"] = server.redirect_to(url);
    entry["sha256"] = QString(64, '0');
    EXPECT_EQ(thrown_message([&] { download(); }), "差分包 SHA256 校验失败，已拒绝安装。");
    EXPECT_EQ(folder.list("cache"), QStringList());
}

TEST_F(UpdateClient, NamesTheFailureOfEveryFeedAddress) {
    config["feed_urls"] = QStringList{"http://plain/latest.json"};
    EXPECT_THAT(thrown_message([&] { client().check(); }),
                AllOf(HasText("版本信息：127.0.0.1: 无法连接"), HasText("；plain: 更新地址必须使用 HTTPS。")));
    config["enabled"] = false;
    EXPECT_FALSE(client().check());
}

}  // namespace vantelo::test
