// Scans and retries in real Chromium, judged by the stand-in's ledger of deletions.
#include "base/text.h"
#include "platform/process.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/paths.h"
#include "support/violation/monitor_fixture.h"
#include "violation/scan/account_scan.h"
#include "violation/scan/delete_retry.h"

namespace vantelo::test {
using namespace violation;
namespace {

struct ViolationScan : testing::Test {
    Visit visit() {
        const auto log = [this](const QString& line) {
            lines.append(line);
            if (on_log) on_log(line);
        };
        return {fixture.account, fixture.centre.url(), clock, stop, log};
    }

    ScanResult scan() {
        fixture.update_site();
        const ScanResult result = scan_account(fixture.context, visit(), settings);
        EXPECT_FALSE(fixture.chromium);
        return result;
    }

    QStringList retry_all() {
        fixture.update_site();
        QStringList ids, statuses;
        for (const auto& record : fixture.records.all_records()) ids.append(record.id);
        retry_failed_records(fixture.context, visit(), ids, settings,
                             [&](const RetryResult& result) { statuses.append(result.status); });
        statuses.sort();
        return statuses;
    }

    ViolationRecord record_of(const QString& title) const {
        const auto records = fixture.records.all_records();
        return *std::ranges::find(records, title, &ViolationRecord::work_title);
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << lines.join('\n') << '\n';
    }

    FastClock clock{8};
    MonitorFixture fixture{clock, true};
    ViolationSettings settings;
    StopToken stop;
    QStringList lines;
    std::function<void(const QString&)> on_log;
};

}  // namespace

TEST_F(ViolationScan, OfManyWorksExactlyTheFlaggedOnesGoWithinTheLimitAndAllIsReported) {
    const QMap<int, QString> flagged = {
        {3, "审核不通过"}, {47, "流量受限"}, {60, "已设为私密"}, {88, "违规下架"}, {119, "禁止播放"}};
    for (int number = 0; number < 120; ++number)
        fixture.add_work(fmt("作品{}号", number), flagged.value(number, "已发布"));
    fixture.site.works[3].extra = {{"notice", "画面含广告 画面"}};
    fixture.site.works[47].extra = {{"notice", "搬运"}, {"framed", true}};
    fixture.site.page = {{"page_size", 70}};
    fixture.records.upsert_record({.account_name = "小店",
                                   .work_key = "k",
                                   .work_title = "早先",
                                   .rule_action = ACTION_DELETE,
                                   .handling_status = status::DELETED,
                                   .action_at = format_timestamp(clock.now())});
    settings.scan_limit = 120;
    settings.daily_limit = 4;
    // The notices are read on the page that the walk ended on.
    std::swap(fixture.site.works[3], fixture.site.works[75]);
    std::swap(fixture.site.works[47], fixture.site.works[100]);
    StatisticsService service;
    fixture.bind_to(service);

    const ScanResult result = scan();
    EXPECT_EQ(fmt("{} {} {} {}", result.result, result.scanned_count, result.risk_count, result.auto_deleted),
              "巡检完成 120 5 3");
    EXPECT_EQ(fixture.deleted_titles(), QStringList({"作品3号", "作品88号", "作品47号"}));
    EXPECT_EQ(fixture.handling(), QStringList({"作品119号 超过每日限额", "作品3号 已删除", "作品47号 已删除",
                                               "作品60号 已记录", "作品88号 已删除", "早先 已删除"}));
    EXPECT_EQ(record_of("作品3号").reason, "不适宜公开；画面含广告");
    EXPECT_EQ(record_of("作品47号").reason, "不适宜公开；搬运");
    EXPECT_THAT(record_of("作品88号").action_result, HasText("确认目标不存在"));
    EXPECT_TRUE(fixture.root.read(record_of("作品88号").evidence_path).startsWith("\x89PNG"));

    // Start, account, two batches of works, findings, three periods, end.
    ASSERT_TRUE(eventually([&] { return service.events().size() == 9; }));
    QString sent;
    for (const auto& [key, event] : service.events()) sent += key.section(':', 1) + dump_json(event.body);
    EXPECT_THAT(sent, AllOf(HasText(R"("play_count":12000,"like_count":35)"), HasText(R"("overview_play_count":75000)"),
                            HasText("configured_limit_reached")));
    EXPECT_THAT(sent,
                AllOf(Not(HasText("planted")), Not(HasText(fixture.root.path())), Not(HasText(fixture.site.session))));
}

TEST_F(ViolationScan, NothingWrongGoesFromAHostileList) {
    fixture.add_work("旧款已下架，仅自己可见");
    fixture.add_work("删除成功");
    fixture.add_work("确定要移除此作品吗 扫码登录 网络异常 2020年1月1日 08:00");
    fixture.add_work("迟到的弹窗", "禁止播放").extra = {{"late_prompt", true}};
    const QDateTime twin_time = fixture.add_work("双胞胎", "禁止播放").published_at;
    fixture.add_work("双胞胎", "禁止播放").published_at = twin_time;
    const QDateTime same_time = fixture.add_work("同名").published_at;
    fixture.add_work("同名", "减少推荐").published_at = same_time;
    const QString flagged_id = fixture.site.works.back().id;
    fixture.add_work("被回收的卡片", "审核不通过");
    fixture.add_work("私密的", "私密作品");
    fixture.site.page = {{"late_labels", true}};
    int located = 0;
    on_log = [&](const QString& line) {
        if (line.contains("正在执行删除") && ++located == 3)
            fixture.chromium->attach().latest_tab().run(browser::Script("() => recycleCards()"));
    };

    EXPECT_EQ(scan().risk_count, 6);
    EXPECT_EQ(fixture.deleted_titles(), QStringList({"同名", "被回收的卡片"}));
    EXPECT_EQ(to_text(fixture.centre.events("deletion").at(0)["id"]), flagged_id);
    EXPECT_EQ(fixture.handling(), QStringList({"双胞胎 待人工复核", "双胞胎 待人工复核", "同名 已删除", "私密的 已记录",
                                               "被回收的卡片 已删除", "迟到的弹窗 处置失败"}));
    EXPECT_THAT(fixture.centre.events("action"), testing::IsEmpty());
}

TEST_F(ViolationScan, AStopAtTheMomentOfADeletionStillRecordsIt) {
    fixture.add_work("第一条", "禁止播放");
    fixture.add_work("第二条", "禁止播放");
    fixture.centre.on_event([&](const Json& event) {
        if (event["event"] == "deletion") stop.request_stop();
    });
    const ScanResult result = scan();
    EXPECT_EQ(fmt("{} {}", result.result, result.auto_deleted), "已停止 1");
    EXPECT_EQ(fixture.handling(), QStringList({"第一条 已删除", "第二条 待处理"}));
}

TEST_F(ViolationScan, AStopEndsTheCollectionOfOperationMetrics) {
    fixture.add_work("第一条");
    settings.scan_limit = 1;
    on_log = [&](const QString& line) {
        if (line.contains("昨天运营统计已采集")) stop.request_stop();
    };
    scan();
    EXPECT_THAT(lines.join('\n'), AllOf(HasText("昨天运营统计已采集"), Not(HasText("近7天运营统计已采集"))));
}

TEST_F(ViolationScan, AFailureAfterADeletionStillCountsIt) {
    fixture.add_work("第一条", "禁止播放");
    fixture.add_work("第二条", "禁止播放");
    on_log = [&](const QString& line) {
        if (!line.contains("已删除异常作品")) return;
        QDir(fixture.root.path("assets/违规监控证据")).removeRecursively();
        fixture.root.write("assets/违规监控证据", "in the way");
    };
    const ScanResult result = scan();
    EXPECT_EQ(fmt("{} {}", result.result, result.auto_deleted), "巡检异常 1");
    EXPECT_EQ(fixture.records.scan_states()["小店"].error, result.error);
}

TEST_F(ViolationScan, ASurgeDeletesNothingAndSecondReviewsSettleAfterTheirInterval) {
    fixture.add_work("激增", "禁止播放");
    fixture.add_work("仍受限", "流量减少");
    fixture.add_work("恢复", "流量减少");
    fixture.add_work("停用", "减少推荐");
    settings = merged_violation_settings(parse_json(
        R"({"once_limit": 2, "scan_limit": 4, "review_minutes": 1, "actions": {"流量减少": "二次复核", "减少推荐": "二次复核"}})"));
    scan();
    EXPECT_EQ(fixture.handling(), QStringList({"仍受限 待复核", "停用 待复核", "恢复 待复核", "激增 激增保护暂停"}));

    clock.sleep(61s);
    fixture.site.works[2].status = "已发布";
    settings.enabled["减少推荐"] = settings.enabled["禁止播放"] = false;
    scan();
    EXPECT_EQ(fixture.handling(),
              QStringList({"仍受限 复核确认", "停用 复核已取消", "恢复 已恢复", "激增 激增保护暂停"}));
    EXPECT_EQ(fixture.deleted_titles(), QStringList());
}

TEST_F(ViolationScan, ALostLoginEndsTheScanWithoutAnotherAttempt) {
    int browsers = 0;
    fixture.on_open = [&] { ++browsers; };
    fixture.logged_in = false;
    EXPECT_EQ(scan().error, "CreatorLoginRequired: 账号登录已失效，请在账号中心重新扫码登录");
    EXPECT_EQ(browsers, 1);
}

TEST_F(ViolationScan, RefusedDeletionsCanBeRetriedWithinTheLimitAlsoAfterAnInterruptedRetry) {
    fixture.add_work("第一条", "禁止播放");
    fixture.add_work("第二条", "禁止播放");
    fixture.site.page = {{"refuse_deletions", true}};
    settings.scan_limit = 2;
    scan();
    EXPECT_EQ(record_of("第二条").action_result, "抖音页面提示删除失败或网络异常");

    fixture.on_open = [] { throw RuntimeError("端口被占用"); };
    EXPECT_EQ(retry_all(), QStringList({"重新删除失败", "重新删除失败"}));
    EXPECT_EQ(fixture.records.action_attempts(record_of("第一条").id).at(0).handling.result,
              "账号会话建立失败：RuntimeError: 端口被占用");

    const QStringList arguments{fixture.root.path(), "retry", record_of("第一条").id};
    ASSERT_EQ(
        platform::run_process({.program = test_program("monitor_to_kill"), .arguments = arguments}, 60s).exit_code, -9);
    EXPECT_FALSE(fixture.records.begin_retry(record_of("第一条").id));
    const ViolationRecordStore restarted(fixture.root.path("assets/violation_monitor.db"), clock);

    fixture.on_open = {};
    fixture.site.page = Json::object();
    settings.once_limit = 1;
    EXPECT_EQ(retry_all(), QStringList({"已删除", "超过单次限额"}));
    EXPECT_EQ(fixture.deleted_titles().size(), 1);
}

}  // namespace vantelo::test
