// The demo starts the stand-ins again on the same folder, and the day goes on there.
#include <QUrl>

#include "base/text.h"
#include "standin/chat_service.h"
#include "standin/cloud_service.h"
#include "standin/creator_centre/creator_centre.h"
#include "standin/management_service.h"
#include "standin/statistics_service.h"
#include "support/checks.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

TEST(StandinState, ASecondStartKeepsTheWorksTheLoginsAndTheLedger) {
    const TempDir folder;
    const CreatorCentreOptions options{.ledger_file = folder.path("ledger.jsonl"),
                                       .state_file = folder.path("state.json")};
    const QDateTime posted = QDateTime::currentDateTime().addDays(-3);
    Json cookies;
    QString centre_url;
    {
        CreatorCentre centre(options);
        centre.add_account({.nickname = "小店", .douyin_id = "dy_7", .works = {{"旧作品", posted, "禁止播放", true}}});
        centre.add_account({.nickname = "二店"});
        centre.change("小店", [](CreatorAccount& account) {
            account.works.insert(account.works.begin(), {"新作品", QDateTime::currentDateTime(), "审核中"});
            account.page = {{"refuse_deletions", true}};
        });
        centre.record("publish_click", "小店", {{"form", {{"text", "新作品"}}}});
        cookies = centre.cookies("小店");
        centre_url = centre.url();
    }

    const CreatorCentre again(options);
    const CreatorAccount account = again.account("小店");
    ASSERT_EQ(account.works.size(), 2U);
    EXPECT_EQ(account.works[0].title, "新作品");
    EXPECT_EQ(account.works[1].published_at, posted);
    EXPECT_EQ(account.works[1].status, "禁止播放");
    EXPECT_TRUE(account.works[1].pinned);
    EXPECT_EQ(account.douyin_id, "dy_7");
    EXPECT_EQ(account.page, (Json{{"refuse_deletions", true}}));
    EXPECT_EQ(again.cookies("小店")[0]["value"], cookies[0]["value"]);
    EXPECT_TRUE(again.has_account("二店"));
    EXPECT_EQ(again.events("publish_click", "小店").size(), 1U);
    EXPECT_EQ(again.url(), centre_url) << "the profiles' pages stay of the same site";
}

// The other servers keep their addresses, which the installation has saved (the statistics binding names its
// server), and what was asked of them.
TEST(StandinState, TheOtherServersKeepTheirAddressesAndWhatHappenedThere) {
    const TempDir folder;
    const auto client = [](const QString& url) {
        const QUrl address(url);
        auto client = std::make_unique<httplib::Client>(
            fmt("{}://{}:{}", address.scheme(), address.host(), address.port()).toStdString());
        client->enable_server_certificate_verification(false);
        return client;
    };
    const auto post = [&](const QString& url, const std::string& path, const Json& body, const std::string& key) {
        httplib::Headers headers{{"Authorization", std::string("Bearer ") + StatisticsService::TOKEN},
                                 {"Idempotency-Key", key}};
        const auto answer = client(url)->Post(path, headers, dump_json(body).toStdString(), "application/json");
        return answer ? answer->status : -1;
    };
    const auto listed = [&](const CloudService& cloud) {
        const auto answer = client(cloud.base_url())->Get("/prod-api/apis/queryVideoEditList?pageNum=1&pageSize=10");
        return answer ? to_int(member(parse_json(std::string_view(answer->body)), "total"), -1) : -1;
    };
    QString statistics_url;
    QString cloud_url;
    QString chat_url;
    QString management_url;
    {
        const StatisticsService statistics(HttpServer::Scheme::Https, folder.path("statistics.json"));
        ASSERT_EQ(post(statistics.url(), "/api/v1/client/events", {{"n", 1}}, "k1"), 200);
        statistics_url = statistics.url();
        CloudService cloud(folder.path("cloud.json"));
        cloud.add_task("1", "云端混剪示例", {"a", "b"});
        ASSERT_EQ(listed(cloud), 1);
        cloud_url = cloud.base_url();
        const ChatService chat(folder.path("chat.json"));
        const Json asked{{"messages", Json::array({Json::object(), {{"content", "生成 1 条，编号从 1 开始"}}})}};
        ASSERT_EQ(post(chat.api_base(), "/v1/chat/completions", asked, "c1"), 200);
        chat_url = chat.api_base();
        management_url = ManagementService(folder.path("management.json")).url();
    }

    const StatisticsService statistics(HttpServer::Scheme::Https, folder.path("statistics.json"));
    EXPECT_EQ(statistics.url(), statistics_url);
    ASSERT_EQ(statistics.events().size(), 1U);
    EXPECT_EQ(statistics.events().at("k1").path, "/api/v1/client/events");
    EXPECT_EQ(statistics.events().at("k1").body, (Json{{"n", 1}}));
    CloudService cloud(folder.path("cloud.json"));
    EXPECT_EQ(cloud.base_url(), cloud_url);
    EXPECT_EQ(cloud.requests(), QStringList{"queryVideoEditList 1"});
    cloud.add_task("1", "云端混剪示例", {"a", "b"});
    EXPECT_EQ(listed(cloud), 1) << "the task that the demo adds on every start is there once";
    const ChatService chat(folder.path("chat.json"));
    EXPECT_EQ(chat.api_base(), chat_url);
    EXPECT_EQ(chat.requests().size(), 1U);
    EXPECT_EQ(ManagementService(folder.path("management.json")).url(), management_url);
}

}  // namespace
}  // namespace vantelo::test
