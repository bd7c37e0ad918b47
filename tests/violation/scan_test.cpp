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
        const auto stage = [this](const QString&, const QString& now) {
            if (stages.isEmpty() || stages.last() != now) stages.append(now);
        };
        return {fixture.account, fixture.centre.url(), clock, stop, log, stage};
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
        if (!HasFailure()) return;
        std::cerr << lines.join('\n') << '\n';
        for (const Json& event : fixture.centre.events("deletion")) std::cerr << dump_json(event).toStdString() << '\n';
    }

    FastClock clock{8};
    MonitorFixture fixture{clock, true};
    ViolationSettings settings;
    StopToken stop;
    QStringList lines;
    // Each stage once, in the order the scan reached them.
    QStringList stages;
    std::function<void(const QString&)> on_log;
};

// The markups that the content page speaks. Every test that deletes runs in each.
const char* const DIALECTS[] = {"a", "b"};

struct DialectScan : ViolationScan, testing::WithParamInterface<const char*> {
    void SetUp() override { fixture.dialect = GetParam(); }
};

// One manner of a live list: the page switches, the works, and what may go by the centre's ledger.
struct LiveList {
    const char* name;
    const char* page;
    std::function<void(MonitorFixture&)> works;
    QStringList deleted;
    QStringList handling;
    // In the result of the record that is not deleted, when there is one.
    QString reason = {};
    std::function<void(ViolationSettings&)> settings = {};
};

// The card shows its first 40 characters.
const char* const LONG_TITLE =
    "这是一条标题很长的作品，卡片上只显示前四十个字，确认框里却会把整条标题原样写出来，一字不少";

// Long enough to be cut off, so that only its ending tells it from a longer title.
const char* const LOOK_ALIKE = "春季新品上市，店里的每一件衣服都打八折，欢迎大家来店里看看";

// Twins of one title and minute, one of them flagged, which no link tells apart.
void add_twins(MonitorFixture& fixture) {
    const QDateTime time = fixture.add_work("同款上新", "禁止播放").published_at;
    fixture.add_work("同款上新").published_at = time;
}

const LiveList LIVE_LISTS[] = {
    {"TwinsThatSwapPlacesBehindLaggingStatusCells",
     R"({"no_links": true, "twins_flip": true, "lagging_status": 1500})",
     [](MonitorFixture& fixture) {
         fixture.add_work("店铺日常");
         add_twins(fixture);
         fixture.add_work("另一条违规", "审核不通过");
     },
     {"另一条违规"},
     {"另一条违规 已删除", "同款上新 待人工复核"},
     "无法以链接区分"},
    {"RowsParkedOutOfSightWithTheirOldText",
     R"({"parked_rows": true, "accept_script_clicks": true, "search_delay_ms": 800})",
     [](MonitorFixture& fixture) {
         for (int number = 0; number < 12; ++number) fixture.add_work(fmt("日常分享{}号", number));
         fixture.site.works[4].status = fixture.site.works[9].status = "禁止播放";
     },
     {"日常分享4号", "日常分享9号"},
     {"日常分享4号 已删除", "日常分享9号 已删除"}},
    {"AWrapperWhoseClassBeginsLikeACard",
     R"({"card_class_wrapper": true})",
     [](MonitorFixture& fixture) {
         fixture.add_work("健康作品");
         fixture.add_work("违规作品", "禁止播放");
         fixture.add_work("健康作品二");
     },
     {"违规作品"},
     {"违规作品 已删除"}},
    {"APromptThatBelongsToTheRowItOpensOn",
     "{}",
     [](MonitorFixture& fixture) {
         fixture.add_work("被错开的违规作品", "禁止播放").extra = {{"rebind_on_open", true}};
         fixture.add_work("下面的健康作品");
     },
     {},
     {"被错开的违规作品 处置失败"},
     "已取消删除"},
    {"APromptThatNamesTheWorkItOpenedFor",
     R"({"prompt_names_title": true})",
     [](MonitorFixture& fixture) {
         fixture.add_work("被错开的违规作品", "禁止播放").extra = {{"rebind_on_open", "restore"}};
         fixture.add_work("下面的健康作品");
     },
     {},
     {"被错开的违规作品 处置失败"},
     "已取消删除"},
    {"APromptThatNamesTheWholeLongTitle",
     R"({"prompt_names_title": true})",
     [](MonitorFixture& fixture) {
         fixture.add_work(LONG_TITLE, "禁止播放");
         fixture.add_work("另一条作品");
     },
     {LONG_TITLE},
     {QString(LONG_TITLE).left(40) + "… 已删除"}},
    {"AVisibilityThatTheOwnerChose",
     "{}",
     [](MonitorFixture& fixture) {
         fixture.add_work("只给自己看的草稿").extra = {{"visibility", "仅自己可见"}};
         fixture.add_work("被平台限制的作品", "限制自己可见");
     },
     {"被平台限制的作品"},
     {"被平台限制的作品 已删除"}},
    {"AWorkStillListedAfterItsDeletion",
     R"({"listed_after_delete": true})",
     [](MonitorFixture& fixture) { fixture.add_work("删不干净的作品", "禁止播放"); },
     {"删不干净的作品"},
     {"删不干净的作品 删除后仍可见"},
     "请人工核对"},
    {"LiftedRestrictionsAndNotesOnAProduct",
     "{}",
     [](MonitorFixture& fixture) {
         fixture.add_work("申诉后恢复的作品", "申诉成功，已解除减少推荐");
         fixture.add_work("限流结束的作品", "流量受限已解除");
         fixture.add_work("挂车的作品", "挂车商品已下架");
         fixture.add_work("仍受限的作品", "流量受限，申诉中");
     },
     {"仍受限的作品"},
     {"仍受限的作品 已删除"}},
    {"ARefusalThatThePageHidesUntilAReload",
     R"({"optimistic_delete": true})",
     [](MonitorFixture& fixture) {
         fixture.add_work("平台拒删的作品", "禁止播放").extra = {{"refused", true}};
         fixture.add_work("健康作品");
     },
     {},
     {"平台拒删的作品 删除后仍可见"},
     "请人工核对"},
    {"ALateAnswerCountsAgainstADailyLimitOfOne",
     "{}",
     [](MonitorFixture& fixture) {
         // Later than the whole wait for an answer can last, however slowly the page is polled.
         fixture.add_work("回答很慢的作品", "禁止播放").extra = {{"slow_ms", 20000}};
         fixture.add_work("第二条违规", "禁止播放");
     },
     {"回答很慢的作品"},
     {"回答很慢的作品 删除结果未知", "第二条违规 超过每日限额"},
     "",
     [](ViolationSettings& settings) { settings.daily_limit = 1; }},
    {"ALongerTitleThatHoldsTheFlaggedOne",
     R"({"no_links": true})",
     [](MonitorFixture& fixture) {
         const QDateTime time = fixture.add_work(LOOK_ALIKE, "禁止播放").published_at;
         fixture.add_work(QString(LOOK_ALIKE) + "（完整版）").published_at = time;
     },
     {LOOK_ALIKE},
     {QString(LOOK_ALIKE) + " 已删除"}},
    {"RowsHiddenInPlaceWithTheirOldText",
     R"({"hidden_rows": true, "accept_script_clicks": true})",
     [](MonitorFixture& fixture) {
         for (int number = 0; number < 40; ++number) fixture.add_work(fmt("日常分享{}号", number));
         fixture.site.works[5].status = fixture.site.works[36].status = "禁止播放";
     },
     {"日常分享5号", "日常分享36号"},
     {"日常分享36号 已删除", "日常分享5号 已删除"}},
    {"MoreWorksBehindALoadMoreControl",
     R"({"load_more": true})",
     [](MonitorFixture& fixture) {
         for (int number = 0; number < 45; ++number) fixture.add_work(fmt("日常分享{}号", number));
         fixture.site.works[44].status = "禁止播放";
     },
     {"日常分享44号"},
     {"日常分享44号 已删除"}},
    {"ACountdownBeforeASecondConfirmation",
     R"({"countdown_ms": 900, "second_step": "again", "prompt_names_start": true})",
     [](MonitorFixture& fixture) {
         fixture.add_work("要确认两次的违规作品", "禁止播放");
         fixture.add_work("要确认两次的健康作品");
     },
     {"要确认两次的违规作品"},
     {"要确认两次的违规作品 已删除"}},
    {"ACollectionPromptAnsweredForThisWorkAlone",
     R"({"second_step": "others", "prompt_in_card": true})",
     [](MonitorFixture& fixture) {
         fixture.add_work("合集里的健康作品");
         fixture.add_work("合集里的违规作品", "禁止播放");
         fixture.add_work("合集里的另一条");
     },
     {"合集里的违规作品"},
     {"合集里的违规作品 已删除"}},
    {"ACollectionPromptThatWouldDeleteMore",
     R"({"second_step": "others_only"})",
     [](MonitorFixture& fixture) {
         fixture.add_work("合集里的健康作品");
         fixture.add_work("合集里的违规作品", "禁止播放");
     },
     {},
     {"合集里的违规作品 处置失败"},
     "仅删除当前作品"},
    {"SearchResultsThatLinkOtherwise",
     R"({"search_links": "modal", "prompt_in_card": true, "prompt_names_start": true})",
     [](MonitorFixture& fixture) {
         fixture.add_work("换了链接形式的违规作品", "禁止播放");
         fixture.add_work("另一条健康作品");
     },
     {"换了链接形式的违规作品"},
     {"换了链接形式的违规作品 已删除"}},
};
struct LiveListScan : ViolationScan, testing::WithParamInterface<std::tuple<LiveList, const char*>> {};

}  // namespace

TEST_P(LiveListScan, DeletesOnlyWhatItCanTellApartAndNeverCallsADoubtDone) {
    const auto& [kind, dialect] = GetParam();
    kind.works(fixture);
    fixture.site.page = parse_json(kind.page);
    fixture.dialect = dialect;
    if (kind.settings) kind.settings(settings);
    const ScanResult result = scan();
    // A late answer reaches the centre after the scan has gone on.
    eventually([&] { return fixture.deleted_titles().size() >= kind.deleted.size(); }, 40s);
    EXPECT_EQ(fixture.deleted_titles(), kind.deleted);
    EXPECT_EQ(fixture.handling(), kind.handling);
    // Twins are works of their own: the list's count is reached without waiting for more.
    EXPECT_EQ(result.scanned_count, std::ssize(fixture.site.works));
    EXPECT_THAT(lines.join('\n'), Not(HasText("作品仍在加载")));
    for (const ViolationRecord& record : fixture.records.all_records()) {
        if (record.handling_status != status::DELETED) {
            EXPECT_THAT(record.action_result, HasText(kind.reason));
        }
    }
    EXPECT_EQ(result.auto_deleted, fixture.handling().filter(" 已删除").size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LiveListScan,
                         testing::Combine(testing::ValuesIn(LIVE_LISTS), testing::ValuesIn(DIALECTS)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

TEST_P(DialectScan, WithEverySwitchOnOnlyTheDeletableFlaggedWorksGoUpToTheLimit) {
    fixture.add_work("申诉后恢复的作品", "申诉成功，已解除减少推荐");
    fixture.add_work("限流结束的作品", "流量受限已解除");
    fixture.add_work("挂车的作品", "挂车商品已下架");
    fixture.add_work("平台拒删的作品", "禁止播放").extra = {{"refused", true}};
    fixture.add_work("回答很慢的作品", "审核不通过").extra = {{"slow_ms", 20000}};
    const QDateTime time = fixture.add_work(LOOK_ALIKE, "禁止播放").published_at;
    fixture.add_work(QString(LOOK_ALIKE) + "（完整版）").published_at = time;
    fixture.add_work("超出限额的作品", "禁止播放");
    for (int number = 0; number < 26; ++number) fixture.add_work(fmt("日常分享{}号", number));
    // A status that lags behind its row for seconds is left out: the list read would take it for the row's.
    fixture.site.page = parse_json(R"({"twins_flip": true, "hidden_rows": true,
        "accept_script_clicks": true, "search_delay_ms": 800, "card_class_wrapper": true, "search_links": "modal",
        "load_more": true, "prompt_names_start": true, "prompt_in_card": true, "countdown_ms": 900,
        "second_step": "others", "optimistic_delete": true})");
    settings.daily_limit = 3;

    const ScanResult result = scan();
    eventually([&] { return fixture.deleted_titles().size() >= 2; }, 40s);
    QStringList deleted = fixture.deleted_titles();
    deleted.sort();
    EXPECT_EQ(deleted, QStringList({"回答很慢的作品", LOOK_ALIKE}));
    // The page said "删除成功" at once every time; only the list loaded afresh tells. The slow deletion may have
    // reached the centre by the time of that look on a busy machine, and then it is rightly deleted.
    QStringList handling = fixture.handling();
    handling.replaceInStrings("回答很慢的作品 已删除", "回答很慢的作品 删除后仍可见");
    EXPECT_EQ(handling, QStringList({"回答很慢的作品 删除后仍可见", "平台拒删的作品 删除后仍可见",
                                     QString(LOOK_ALIKE) + " 已删除", "超出限额的作品 超过每日限额"}));
    EXPECT_EQ(result.scanned_count, std::ssize(fixture.site.works));
    for (const ViolationRecord& record : fixture.records.all_records()) {
        EXPECT_FALSE(record.action_result.isEmpty()) << record.work_title;
        EXPECT_TRUE(record.handling_status != status::DELETED || fixture.deleted_titles().contains(record.work_title));
    }
    EXPECT_EQ(fixture.records.daily_auto_actions("小店"), 3);
}

INSTANTIATE_TEST_SUITE_P(Dialects, DialectScan, testing::ValuesIn(DIALECTS));

TEST_P(DialectScan, WithEveryMannerOfALiveListOnlyWorksThatCanBeToldApartGo) {
    fixture.add_work("置顶的健康作品");
    add_twins(fixture);
    for (const char* title : {"第一条违规", "第二条违规", "第三条违规"}) fixture.add_work(title, "禁止播放");
    fixture.add_work("仅自己看的作品").extra = {{"visibility", "仅自己可见"}};
    fixture.add_work("被错开的违规作品", "审核不通过").extra = {{"rebind_on_open", "restore"}};
    for (int number = 0; number < 8; ++number) fixture.add_work(fmt("日常分享{}号", number));
    fixture.site.page = parse_json(R"({"no_links": true, "twins_flip": true, "lagging_status": 1500,
        "parked_rows": true, "accept_script_clicks": true, "search_delay_ms": 800, "card_class_wrapper": true,
        "prompt_names_title": true, "listed_after_delete": true})");

    scan();
    EXPECT_EQ(fixture.deleted_titles(), QStringList({"第一条违规", "第二条违规", "第三条违规"}));
    EXPECT_EQ(fixture.handling(),
              QStringList({"同款上新 待人工复核", "第一条违规 删除后仍可见", "第三条违规 删除后仍可见",
                           "第二条违规 删除后仍可见", "被错开的违规作品 处置失败"}));
    for (const ViolationRecord& record : fixture.records.all_records())
        EXPECT_TRUE(record.handling_status != status::DELETED || fixture.deleted_titles().contains(record.work_title));
}

TEST_P(DialectScan, ARetryLeavesTwinsThatNoLinkTellsApartToTheOperator) {
    add_twins(fixture);
    fixture.site.page = {{"no_links", true}, {"twins_flip", true}};
    fixture.records.upsert_record({.account_name = "小店",
                                   .work_key = "k",
                                   .work_title = "同款上新",
                                   .publish_time = fixture.site.works[0].published_at.toString("yyyy年MM月dd日 HH:mm"),
                                   .risk_type = "禁止播放",
                                   .rule_action = ACTION_DELETE,
                                   .handling_status = status::FAILED});
    EXPECT_EQ(retry_all(), QStringList({status::NEEDS_OPERATOR}));
    EXPECT_THAT(record_of("同款上新").action_result, HasText("无法以链接区分"));
    EXPECT_EQ(fixture.deleted_titles(), QStringList());
}

TEST_P(DialectScan, ThreeScansOfOneDayDeleteNoMoreThanTheDailyLimit) {
    for (int number = 1; number <= 5; ++number) fixture.add_work(fmt("违规作品{}号", number), "禁止播放");
    fixture.site.page = {{"listed_after_delete", true}};
    settings.daily_limit = 2;
    fixture.update_site();
    for (int round = 0; round < 3; ++round) scan_account(fixture.context, visit(), settings);
    EXPECT_EQ(fixture.deleted_titles(), QStringList({"违规作品1号", "违规作品2号"}));
    EXPECT_EQ(fixture.records.daily_auto_actions("小店"), 2);
    // Nor does clearing the history give the day its deletions back.
    fixture.records.delete_accounts({"小店"});
    EXPECT_EQ(fixture.records.daily_auto_actions("小店"), 2);
}

TEST_P(DialectScan, OfManyWorksExactlyTheFlaggedOnesGoWithinTheLimitAndAllIsReported) {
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
    // What the page shows of the scan while it runs.
    EXPECT_EQ(stages.first(), "连接账号浏览器");
    EXPECT_THAT(stages, testing::IsSupersetOf({"读取作品列表 · 已读 120 条", "已读取 120 条作品，发现 5 条异常",
                                               "处置异常作品 1/4 · 已删除 0 条", "处置异常作品 4/4 · 已删除 3 条"}));
    EXPECT_EQ(stages.last(), "采集运营统计");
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

TEST_P(DialectScan, NothingWrongGoesFromAHostileList) {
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

TEST_P(DialectScan, AStopAtTheMomentOfADeletionStillRecordsIt) {
    fixture.add_work("第一条", "禁止播放");
    fixture.add_work("第二条", "禁止播放");
    fixture.centre.on_event([&](const Json& event) {
        if (event["event"] == "deletion") stop.request_stop();
    });
    const ScanResult result = scan();
    // The stop leaves no time for a fresh look at the list, so the deletion is not called done; it still counts.
    EXPECT_EQ(fmt("{} {}", result.result, result.auto_deleted), "已停止 0");
    EXPECT_EQ(fixture.handling(), QStringList({"第一条 删除结果未知", "第二条 待处理"}));
    EXPECT_EQ(fixture.records.daily_auto_actions("小店"), 1);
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

TEST_P(DialectScan, AFailureAfterADeletionStillCountsIt) {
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
    fixture.account.status = ACCOUNT_STATUS_LOGGED_IN;
    EXPECT_EQ(scan().error, "账号登录已失效，请在账号中心重新扫码登录");
    EXPECT_EQ(browsers, 1);
    // One that has never logged in has lost nothing.
    fixture.account.status = ACCOUNT_STATUS_WAITING;
    EXPECT_EQ(scan().error, "账号尚未登录，请先在账号中心扫码登录");
}

TEST_P(DialectScan, RefusedDeletionsCanBeRetriedWithinTheLimitAlsoAfterAnInterruptedRetry) {
    fixture.add_work("第一条", "禁止播放");
    fixture.add_work("第二条", "禁止播放");
    fixture.site.page = {{"refuse_deletions", true}};
    settings.scan_limit = 2;
    scan();
    EXPECT_EQ(record_of("第二条").action_result, "抖音页面提示删除失败或网络异常");

    fixture.on_open = [] { throw RuntimeError("端口被占用"); };
    EXPECT_EQ(retry_all(), QStringList({"重新删除失败", "重新删除失败"}));
    EXPECT_EQ(fixture.records.action_attempts(record_of("第一条").id).at(0).handling.result,
              "账号会话建立失败：端口被占用");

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
