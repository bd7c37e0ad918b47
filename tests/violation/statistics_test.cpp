#include "base/text.h"
#include "platform/process.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/paths.h"
#include "support/violation/monitor_fixture.h"
#include "violation/statistics/bootstrap.h"
#include "violation/statistics/operation_metrics.h"
#include "violation/statistics/payloads.h"

namespace vantelo::test {
using namespace violation;
namespace {

struct Statistics : testing::Test {
    TestClock clock;
    MonitorFixture fixture{clock, true};
    StatisticsOutbox& outbox = fixture.statistics.outbox();
    StatisticsService service;
};

}  // namespace

TEST_F(Statistics, EveryEventArrivesUnderItsKeyThroughAllKindsOfRefusal) {
    EXPECT_TRUE(outbox.enqueue("api/v1/client/a", {{"n", 1}}, "k1"));
    EXPECT_FALSE(outbox.enqueue("api/v1/client/a", {{"n", 2}}, "k1"));
    EXPECT_EQ(outbox.flush_until_idle(), 0);
    fixture.bind_to(service);
    clock.advance(60s);

    for (const auto& [answer, delay] : {std::pair{503, 30s}, {307, 60s}, {401, 300s}, {400, 3600s}}) {
        service.status = answer;
        service.requests = 0;
        EXPECT_EQ(outbox.flush_until_idle(), 0);
        clock.advance(delay - 1s);
        EXPECT_EQ(outbox.flush_until_idle(), 0);
        EXPECT_EQ(service.requests, 1) << answer;
        clock.advance(1s);
    }
    service.status = 200;
    StatisticsOutbox restarted(fixture.root.path("assets/statistics_outbox.db"), fixture.store,
                               net::HttpClient(test_ca_file()), clock);
    EXPECT_EQ(restarted.flush_until_idle(), 1);
    EXPECT_EQ(dump_json(service.events().at("k1").body), R"({"n":1,"installation_id":"i1","member_binding_id":"m1"})");
    EXPECT_EQ(outbox.pending_count(), 0);
}

TEST_F(Statistics, ASenderKilledHalfWayLosesNoEvent) {
    constexpr int EVENTS = 60;
    fixture.bind_to(service);
    for (int number = 0; number < EVENTS; ++number)
        outbox.enqueue("api/v1/client/a", {{"n", number}}, fmt("k{}", number));

    const platform::ProcessOptions sender{.program = test_program("monitor_to_kill"),
                                          .arguments = {fixture.root.path(), "send", test_ca_file()}};
    const auto first = platform::Process::start(sender);
    ASSERT_TRUE(eventually([&] { return service.requests >= 3; }));
    first.kill();
    ASSERT_TRUE(first.wait(30s));
    ASSERT_GT(outbox.pending_count(), 0);

    platform::run_process(sender, 300s);
    EXPECT_EQ(outbox.pending_count(), 0);
    EXPECT_EQ(std::ssize(service.events()), EVENTS);
}

TEST_F(Statistics, SecretsNeitherEnterTheQueueNorTravelInTheClear) {
    EXPECT_EQ(thrown_message([&] { outbox.enqueue("a", parse_json(R"({"items": [{" Cookie": 1}]})"), "k"); }),
              "统计数据包含禁止字段：payload.items[0]. Cookie");
    EXPECT_FALSE(binding_is_ready(
        {.base_url = "http://stats.vantelo.invalid", .installation_id = "i", .member_binding_id = "m", .token = "t"}));

    BootstrapRequest request{.service_url = service.url(),
                             .username = "u",
                             .password = "wrong",
                             .client_installation_id = "inst_1",
                             .expected_user_id = "7"};
    const net::HttpClient http(test_ca_file());
    EXPECT_EQ(thrown_message([&] { bootstrap_statistics_sync(http, request); }), "BAD_LOGIN: 密码错误");
    request.password = "secret";
    fixture.store.set_statistics_sync_config(bootstrap_statistics_sync(http, request));
    EXPECT_TRUE(binding_is_ready(fixture.store.statistics_sync_config(true)));
    EXPECT_THAT(fixture.root.read("assets/config.json"), Not(HasText(StatisticsService::TOKEN)));
}

TEST(StatisticsValues, ReadWhatThePlatformPrints) {
    const Json record = parse_operation_page(
        "完播率：12.5% 粉丝净增 -1,234 播放量\n1.2亿\n作品数据 统计周期 2026/3/1 至 2026.3.7 5秒完播率 40% 平均播放时长 2分",
        "7d", "acc", QDateTime::currentDateTime());
    EXPECT_THAT(dump_json(record),
                AllOf(HasText(R"("period_start":"2026-3-1","period_end":"2026-3-7","overview_play_count":120000000)"),
                      HasText(R"("overview_completion_rate":12.5)"), HasText(R"("overview_follower_net_gain":-1234)"),
                      HasText(R"("average_play_duration_seconds":null)")));
    EXPECT_THROW(parse_operation_page("数据总览", "7d", "acc", {}), MetricsParseError);
    EXPECT_EQ(parse_display_count("1.25W"), 12500);
    EXPECT_TRUE(parse_display_count("未获取").is_null());
    EXPECT_THAT(to_text(normalize_platform_time("2026年3月1日 8:05")).toStdString(),
                testing::MatchesRegex("2026-03-01T08:05:00[+-][0-9:]{5}"));
}

}  // namespace vantelo::test
