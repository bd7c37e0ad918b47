// The run around its rows: what it takes on, the login, pacing, limits and the steps after a post.
#include <SQLiteCpp/Database.h>
#include <QFileInfo>

#include "publishing/accounts/cookie_secret.h"
#include "publishing/run/scripted_run.h"
#include "store/workbook/task_service.h"
#include "support/http_server.h"
#include "support/store/task_workbook.h"
#include "support/videos.h"

namespace vantelo::test {
namespace {

using namespace publishing;

struct AccountRun : testing::Test, ScriptedRun {};

const QString UPLOAD_FAILURE = "素材上传失败：页面出现“上传失败”";

TEST_F(AccountRun, StartsNoBrowserWithoutWork) {
    EXPECT_EQ(run(), RunResult{.account = ACCOUNT});

    add_rows(2);
    add_row().set(TaskColumn::Account, "别人");
    job.turn.retry_row_indices = {{2}};
    EXPECT_TRUE(run().no_assigned_rows);

    job.turn = {.interval_skip_row_indices = {1}};
    job.completed = {0, 7};
    EXPECT_TRUE(run().already_completed);
    EXPECT_THAT(events<ProgressEvent>().back().completed, ElementsAre(0));

    job.completed = {};
    job.daily_limit = job.published_today = 2;
    EXPECT_TRUE(run().daily_limit_reached);
    EXPECT_TRUE(session.opened_headless.empty());
    EXPECT_EQ(records.task_row_count(job.task_path), 3);
}

TEST_F(AccountRun, ASafetyTestOnlyChecksTheLogin) {
    add_row();
    job.dry_run = true;
    job.completed = {0};
    EXPECT_TRUE(run().dry_run);
    EXPECT_THAT(log(), HasText("安全测试通过：已打开发布页（创作者中心）"));
    EXPECT_EQ(events<BrowserReadyEvent>().size(), 1);
    EXPECT_TRUE(events<ProgressEvent>().empty());
    EXPECT_TRUE(attempted().empty());
}

TEST_F(AccountRun, ABlankPageIsNeitherLoggedInNorRestored) {
    add_row();
    session.body = "";
    EXPECT_THAT(thrown_message([&] { run(); }), HasText("没有显示任何内容"));

    job.account.cookie_secret = protect_cookies(session.cookies());
    session.body_with_cookies = "";
    clock.on_wait = [&](Seconds) {
        session.body = ScriptedSession::LOGIN;
        clock.on_wait = nullptr;
    };
    EXPECT_EQ(run().account_stop.value().reason, AccountStopReason::LoginRequired);
    EXPECT_TRUE(events<AccountUpdateEvent>().empty());
    EXPECT_TRUE(attempted().empty());
}

TEST_F(AccountRun, AnAccountThatNeverLoggedInHasLostNoLogin) {
    add_row();
    session.body = ScriptedSession::LOGIN;
    job.account.status = ACCOUNT_STATUS_WAITING;
    EXPECT_THAT(run().account_stop.value().message, AllOf(HasText("尚未登录"), Not(HasText("失效"))));
    job.account.status = ACCOUNT_STATUS_LOGGED_IN;
    EXPECT_THAT(run().account_stop.value().message, HasText("登录已失效"));
    EXPECT_TRUE(attempted().empty());
}

TEST_F(AccountRun, TheDailyLimitEndsTheRunWithoutAWaitExceptInTimedPublishing) {
    add_rows(3);
    job.task_settings.interval = "60";
    job.daily_limit = 3;
    job.published_today = 2;
    const RunResult result = run();
    EXPECT_TRUE(result.daily_limit_reached);
    EXPECT_EQ(result.published_today, 3);
    EXPECT_EQ(clock.monotonic(), 0s);

    job.completed = {0};
    job.published_today = 3;
    job.task_settings.publish_mode = PUBLISH_MODE_TIMED;
    job.task_settings.timed_hour_counts[20] = 1;
    EXPECT_EQ(run().success, 2);
    EXPECT_THAT(log(), HasText("准备第 3 条：视频3.mp4；抖音后台定时 2026-03-12 20:"));
}

// A click whose outcome stays unknown may be a post, and the day's limit counts it: the site may have two.
TEST_F(AccountRun, TheDailyLimitCountsAClickWhoseOutcomeIsUnknown) {
    add_rows(4);
    job.daily_limit = 2;
    session.attempts = {{"", Click::Dropped}};
    const RunResult result = run();
    EXPECT_EQ(attempted(), std::vector({1, 2}));
    EXPECT_EQ(recorded(), QStringList({"1:待确认", "2:成功"}));
    EXPECT_TRUE(result.daily_limit_reached);
    EXPECT_EQ(result.published_today, 2);

    ScriptedRun second;
    second.add_rows(3);
    second.job.daily_limit = 1;
    second.session.attempts = {{"", Click::Dropped}};
    EXPECT_TRUE(second.run().daily_limit_reached);
    EXPECT_EQ(second.attempted(), std::vector({1}));
}

TEST_F(AccountRun, ATurnWaitsBetweenItsPostsAndHandsTheLastIntervalBack) {
    add_rows(5);
    job.task_settings.interval = "60";
    job.max_items = 2;
    job.turn.round_publish_not_before_epoch = clock.epoch() + 7;
    const RunResult result = run();
    EXPECT_EQ(result.next_interval_seconds, 60);
    EXPECT_NEAR(clock.monotonic().count(), 67, 0.01);
    EXPECT_THAT(log(), AllOf(HasText("距本轮发布还有 7 秒"), HasText("本轮已发布 2 条；剩余 3 条")));
    EXPECT_EQ(log().count("进入最后 10 秒"), 1);

    std::vector<int> increments;
    for (const auto& progress : events<ProgressEvent>()) increments.push_back(progress.daily_increment);
    EXPECT_THAT(increments, ElementsAre(0, 1, 1));
    EXPECT_EQ(unprotect_cookies(events<AccountUpdateEvent>().back().account.cookie_secret)[0]["value"], 2);
}

TEST_F(AccountRun, APauseStretchesTheIntervalAndAStopEndsIt) {
    add_rows(3);
    job.task_settings.interval = "40";
    clock.on_wait = [&](Seconds) {
        const Seconds now = clock.monotonic();
        now >= 5s && now < 35s ? run_signals.pause() : run_signals.resume();
        EXPECT_EQ(attempted().size(), now < 70.1s ? 1 : 2);
        if (now > 80s) run_signals.stop();
    };
    EXPECT_EQ(run().success, 2);
    EXPECT_EQ(log().count(LOG_PAUSED_AT_SAFE_POINT), 1);
    EXPECT_THAT(log(), HasText(LOG_INTERVAL_STOPPED));
}

TEST_F(AccountRun, AStopWhileTheBrowserIsWarmPublishesNothing) {
    add_row();
    job.turn.round_publish_not_before_epoch = clock.epoch() + 7;
    clock.on_wait = [&](Seconds) { run_signals.stop(); };
    EXPECT_TRUE(run().stopped);
    EXPECT_TRUE(attempted().empty());
}

TEST_F(AccountRun, AnUnconfirmedPostBlocksAVideoAsAnImageSetUntilTheWorksListShowsIt) {
    folder.write("图文/1.png", "one");
    add_row(folder.path("图文"));
    add_rows(2);
    session.attempts = {{"", Click::Dropped}, {"", Click::Listed}, {"", Click::Dropped}};
    run();
    ASSERT_THAT(click_records(), ElementsAre(1, 2, 3));

    // The newest work is row 2's, which cannot settle row 3.
    const RunResult again = run();
    EXPECT_EQ(recorded().mid(3), QStringList({"1:跳过", "2:跳过", "3:跳过"}));
    EXPECT_THAT(again.skipped_row_indices, ElementsAre(0, 1, 2));
    EXPECT_EQ(again.failed, 0);
    EXPECT_THAT(log(),
                AllOf(HasText("命中重复图文拦截（历史状态：待确认），已跳过并继续下一条；图片集合哈希仅保存在本机"),
                      HasText("命中重复视频拦截（历史状态：待确认），已跳过并继续下一条\n")));
    EXPECT_THAT(again.error->report.reason, HasText("上一次已点击发布但结果仍待确认；禁止再次提交"));

    // Row 3's post turns up: it is booked without another click.
    session.list_work("视频3");
    const RunResult settled = run();
    // The record of its click has become the success.
    EXPECT_EQ(recorded().mid(6), QStringList({"1:跳过", "2:跳过"}));
    EXPECT_EQ(recorded()[2], "3:成功");
    EXPECT_EQ(settled.success, 1);
    EXPECT_THAT(events<ProgressEvent>().back().completed, ElementsAre(2));
    EXPECT_EQ(session.rows_run.size(), 3);
    EXPECT_THAT(log(), HasText("第 3 条上次点击发布的作品已在作品列表中"));

    job.account.name = "别人";
    job.task_rows[2].set(TaskColumn::Account, "别人");
    session.list_work("别人的旧作");
    EXPECT_EQ(run().success, 1);
}

TEST_F(AccountRun, AFullDiskAtTheClickKeepsTheClickBackAndTheRowsPending) {
    add_rows(2);
    SQLite::Database database(records.db_path().toStdString(), SQLite::OPEN_READWRITE);
    database.exec("CREATE TRIGGER full BEFORE INSERT ON publish_records BEGIN SELECT RAISE(ABORT, 'full'); END");
    database.exec("CREATE TRIGGER full_pool BEFORE INSERT ON task_pool_rows BEGIN SELECT RAISE(ABORT, 'full'); END");
    session.attempts = {{"", Click::Listed}};
    const RunResult result = run();

    EXPECT_EQ(session.rows_run.size(), 1);
    EXPECT_EQ(session.attempts.size(), 0);
    EXPECT_FALSE(session.current_media_publish_clicked());
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.task_hold->reason, TaskHoldReason::RecordsUnwritable);
    EXPECT_EQ(result.error->report.stage, "发布记录");
    EXPECT_THAT(result.error->report.reason, HasText("没有点击发布"));
    EXPECT_EQ(events<RowStatusEvent>().back().status, RowState::Pending);
    EXPECT_THAT(log(), AllOf(HasText("任务池行快照暂未保存"), HasText("第 1 条点击发布前发布记录无法写入"),
                             Not(HasText("发布页面操作"))));

    database.exec("DROP TRIGGER full");
    EXPECT_EQ(run().success, 2);
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:成功"));
}

TEST_F(AccountRun, EachRowDueGetsAFailureRecordWhenTheBrowserCannotStart) {
    add_rows(3);
    job.completed = {1};
    session.start_failure =
        "调试端口 8600 当前被程序“chrome”（PID 7）占用（其他软件或其他账号的浏览器），已阻止连接错误的浏览器会话。";
    EXPECT_THAT(thrown_message([&] { run(); }), HasText("调试端口 8600"));
    EXPECT_TRUE(attempted().empty());
    EXPECT_THAT(recorded(), ElementsAre("1:失败", "3:失败"));
    const PublishRecord record = records.list_records().front();
    EXPECT_EQ(record.failure_stage, "启动账号浏览器");
    EXPECT_THAT(record.failure_reason, HasText("PID 7"));
    EXPECT_THAT(record.failure_advice, AllOf(HasText("没有提交任何作品"), Not(HasText("关闭该账号的浏览器窗口"))));

    session.start_failure.clear();
    EXPECT_EQ(run().success, 2);
    EXPECT_THAT(recorded(), ElementsAre("1:失败", "3:失败", "1:成功", "3:成功"));
}

TEST_F(AccountRun, RowsGetTheirLocationDataAndLoseAnEmptyMount) {
    folder.write("resources/assets/china_city_codes.json", R"({"苏州市": "320500"})");
    job.poi_library = {{" 42", "老店", "平江路 1 号", "苏州"}};
    add_row().set(TaskColumn::MountValue, "poi({42}{老店})");
    add_row().set(TaskColumn::MountValue, "POI({42}{老店})POI({43}{新店})");
    add_row().set(TaskColumn::MountType, "团购");
    run();
    EXPECT_EQ(session.rows_run[0].poi_city_code, "320500");
    EXPECT_EQ(session.rows_run[0].poi_address, "平江路 1 号");
    EXPECT_EQ(session.rows_run[1].poi_city, "");
    EXPECT_EQ(session.rows_run[2].text(TaskColumn::MountType), "");
}

TEST_F(AccountRun, CloudRowsAreDownloadedAndTheirCacheIsDeleted) {
    HttpServer cloud;
    cloud.routes().Get("/video", [](const auto&, auto& response) {
        response.set_content(small_video(QByteArray(25 << 20, 'v')).toStdString(), "video/mp4");
    });
    cloud.start();
    const QString in_workbook = folder.path("云端/1.mp4");
    const QString cache = folder.path("云端素材缓存/7/1.mp4");
    add_row(in_workbook);
    add_row();
    job.task_settings.source_type = SourceType::Cloud;
    job.task_settings.cloud_items = {
        {.task_id = "7", .remote_url = cloud.url("/video"), .cache_path = cache, .row_index = 0}};
    const RunResult result = run();

    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:失败")) << log();
    EXPECT_EQ(session.rows_run.at(0).media(), cache);
    EXPECT_EQ(log().count("云端素材下载进度"), 3);
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_EQ(records.pending_task_row_cleanups().at(0).media_path, in_workbook);
    EXPECT_THAT(result.error->report.reason, HasText("云端素材快照与任务表当前行不匹配"));
}

// A shared or imported workbook names what it likes; only the task's own videos, or the cache's, may go.
TEST_F(AccountRun, APublishedVideoIsDeletedOnlyInsideTheTaskFolderOrTheCloudCache) {
    const TempDir elsewhere;
    job.task_settings.delete_after_publish = true;
    job.task_settings.source_folder = folder.path("素材");
    const QString own = folder.write("素材/自己的.mp4", small_video("1"));
    const QStringList kept = {elsewhere.write("别人的.mp4", small_video("2")),
                              folder.write("素材/../别处.mp4", small_video("3")), folder.write("素材/图.png", "4")};
    add_row(own);
    for (const QString& path : kept) add_row(path);
    run();
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:成功", "3:成功", "4:成功")) << log();
    EXPECT_FALSE(QFileInfo::exists(own));
    for (const QString& path : kept) EXPECT_TRUE(QFileInfo::exists(path)) << path;
    EXPECT_EQ(log().count("已删除源视频"), 1);
    EXPECT_THAT(
        log(), AllOf(HasText("不在任务素材文件夹或云端素材缓存内，已保留：" + kept[0]), HasText("已保留：" + kept[1])));

    // A cloud row whose stored cache path leads out of the cache: the file there is neither published nor deleted.
    job.task_rows.clear();
    job.total = 0;
    job.task_settings.source_type = SourceType::Cloud;
    const QString outside = elsewhere.write("缓存外.mp4", small_video("5"));
    job.task_settings.cloud_items = {{.task_id = "7", .cache_path = outside, .row_index = 0}};
    add_row(outside);
    const size_t published = session.rows_run.size();
    run();
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(session.rows_run.size(), published);
    EXPECT_THAT(log(), HasText("云端素材快照缺少下载地址"));
}

// Another program's edit of the workbook: a row of the account with its video inserted as the sheet's row `at`, and
// then the cells given, named as they stand after the insert.
void insert_sheet_row(const QString& workbook, int at, const QString& video, Json cells = Json::object()) {
    cells[fmt("A{}", at).toStdString()] = ScriptedRun::ACCOUNT;
    cells[fmt("B{}", at).toStdString()] = video;
    // A JSON object of texts is also Python's.
    run_openpyxl(workbook, fmt(R"(
book = openpyxl.load_workbook(path)
sheet = book.active
sheet.insert_rows({})
for cell, value in {}.items():
    sheet[cell] = value
book.save(path))",
                               at, QString::fromUtf8(dump_json(cells))));
}

// Another program edits the workbook while the run goes on: the next row is the one that the workbook now holds.
TEST_F(AccountRun, AWorkbookEditedDuringTheRunIsReadAgainBeforeItsNextRow) {
    add_rows(3);
    write_task_workbook(job.task_path, job.task_rows);
    const QString inserted = folder.write("插入.mp4", small_video("插入"));
    session.on_works_read = [&, edited = false]() mutable {
        if (std::exchange(edited, true)) return;
        // After row 1's post: a row above row 2, and a new caption for row 3 (sheet rows 3 and 5 after the insert).
        insert_sheet_row(job.task_path, 3, inserted, {{"C3", "插入的文案"}, {"C5", "改过的文案"}});
    };
    run();
    QStringList captions;
    for (const TaskRow& row : session.rows_run) captions.append(row.text(TaskColumn::Caption));
    EXPECT_EQ(captions, QStringList({"视频1的文案", "插入的文案", "视频2的文案", "改过的文案"}));
    EXPECT_EQ(recorded(), QStringList({"1:成功", "2:成功", "3:成功", "4:成功"}));
    EXPECT_THAT(
        log(),
        HasText(
            "任务表格已被修改：第 2 条的素材已改为 插入.mp4；第 3 条的素材已改为 视频2.mp4；新增第 4 条（视频3.mp4）"));

    // What the progress says was published at a place where another row now stands is published, and nothing else.
    const QString newest = folder.write("最新.mp4", small_video("最新"));
    insert_sheet_row(job.task_path, 2, newest);
    job.task_rows = TaskService::read_task(job.task_path);
    job.completed = {0, 1, 2, 3};
    run();
    EXPECT_EQ(session.rows_run.size(), 5u);
    EXPECT_EQ(session.rows_run.back().media(), newest);
    EXPECT_EQ(recorded().filter("成功").size(), 5);
    EXPECT_THAT(log(), HasText("任务表格第 1 条已不是此前发布成功的那一行"));
}

// A site that refuses connections is waited for within some minutes, at the start and before a second attempt.
TEST_F(AccountRun, ASiteThatWentAwayIsWaitedForAndOneThatStaysAwayIsNamed) {
    add_rows(2);
    session.site_away_for = 4;
    session.attempts = {{UPLOAD_FAILURE}};
    const double started = clock.epoch();
    EXPECT_EQ(run().success, 2);
    EXPECT_GE(clock.epoch() - started, 120);
    EXPECT_THAT(
        log(),
        AllOf(HasText("服务器拒绝了连接（net::ERR_CONNECTION_REFUSED）；30 秒后重试（第 4 次，最多等待 10 分钟）"),
              HasText("抖音创作者中心已恢复连接")));

    session.site_away_for = 1000;
    EXPECT_THAT(thrown_message<publishing::SiteUnreachable>([&] { run(); }), HasText("已等待 10 分钟仍无法连接"));
    EXPECT_EQ(attempted(), std::vector({1, 1, 2}));
}

// The works list shows when a post was made by the site's clock; a machine minutes or a day off still confirms its
// posts, and without the site's time a fast clock only leaves them unconfirmed.
TEST_F(AccountRun, PostsAreJudgedByTheSitesClock) {
    struct Case {
        Seconds site_ahead;
        bool site_dates;
        QStringList recorded;
    };
    for (const auto& [ahead, dates, expected] :
         {Case{-Seconds(3min), true, {"1:成功", "2:成功"}}, Case{-Seconds(24h), true, {"1:成功", "2:成功"}},
          Case{Seconds(5min), true, {"1:成功", "2:成功"}}, Case{-Seconds(3min), false, {"1:待确认", "2:待确认"}}}) {
        ScriptedRun fresh;
        fresh.add_rows(2);
        fresh.session.site_clock_ahead = ahead;
        fresh.session.site_dates = dates;
        fresh.run();
        EXPECT_EQ(fresh.recorded(), expected) << ahead.count();
        EXPECT_EQ(fresh.log().contains("核验作品时间按抖音服务器时间计算"), dates) << ahead.count();
    }
}

// A day's posts are those of the site's day. A clock a day ahead starts no new count; one set back gives none of the
// day's posts back, and the real yesterday's posts that the window counted with them do not stop today's.
TEST_F(AccountRun, TheDaysPostsAreCountedByTheSitesDay) {
    job.daily_limit = 3;
    job.task_settings.interval = "60";
    add_rows(6);
    job.max_items = 2;
    EXPECT_EQ(run().success, 2);

    clock.advance(24h);
    session.site_clock_ahead = -Seconds(24h);
    job.published_today = 0;
    job.completed = {0, 1};
    job.max_items = 0;
    RunResult ahead = run();
    EXPECT_EQ(ahead.success, 1);
    EXPECT_TRUE(ahead.daily_limit_reached);
    EXPECT_EQ(ahead.published_today, 3);
    EXPECT_THAT(
        log(),
        HasText("本机日期 2026-03-11 与抖音服务器日期 2026-03-10 不同；今日发布数按抖音服务器日期的发布记录计为 2 条"));

    ScriptedRun back;
    back.job.daily_limit = 3;
    back.add_rows(4);
    back.session.site_clock_ahead = Seconds(24h);
    const auto posted = [&](int row, const QDateTime& at, const QString& site_day) {
        back.records.add({.task_path = back.job.task_path,
                          .account_name = ACCOUNT,
                          .row_index = row,
                          .media_path = back.job.task_rows[row].media(),
                          .status = RECORD_STATUS_SUCCESS,
                          .created_at = format_timestamp(at),
                          .site_day = site_day});
    };
    // The real yesterday's post, and two of the real today written after the clock went back a day.
    const QString today = back.clock.today().toString(Qt::ISODate);
    posted(0, back.clock.now().addSecs(-3600), today);
    posted(1, back.clock.now().addSecs(-600), back.clock.today().addDays(1).toString(Qt::ISODate));
    posted(2, back.clock.now().addSecs(-300), back.clock.today().addDays(1).toString(Qt::ISODate));
    back.job.completed = {0, 1, 2};
    // What the window counts for its own day, before the run reads the site's.
    back.job.published_today = back.records.posts_on_day(back.job.task_path, ACCOUNT, back.clock.today());
    EXPECT_EQ(back.job.published_today, 1);
    const RunResult set_back = back.run();
    EXPECT_EQ(set_back.success, 1) << back.log();
    EXPECT_EQ(set_back.published_today, 3);
}

// A worker that dies at the click, as at a power cut, leaves a record that tells the next run whether the click had
// gone to the page.
TEST_F(AccountRun, AfterACutAtTheClickOnlyAClickThatWasSentIsHeld) {
    struct Case {
        Then cut;
        std::vector<int> attempted;
        QStringList recorded;
    };
    for (const auto& [cut, attempted_after, recorded_after] :
         {Case{Then::DieBeforeSent, {1, 1, 2}, {"1:失败", "1:成功", "2:成功"}},
          Case{Then::DieAfterSent, {1, 2}, {"1:待确认", "1:跳过", "2:成功"}}}) {
        ScriptedRun fresh;
        fresh.add_rows(2);
        fresh.session.attempts = {{"", Click::Listed, cut}};
        EXPECT_THROW(fresh.run(), Died);
        fresh.run();
        // What the start of the program does before any worker.
        fresh.records.mend_records_of_ended_runs();
        EXPECT_EQ(fresh.attempted(), attempted_after);
        EXPECT_EQ(fresh.recorded(), recorded_after) << fresh.log();
    }
}

// Nothing but the journal beside it is left of what the records said.
TEST_F(AccountRun, ALostRecordStoreSendsNothingTwiceAndComesBack) {
    add_rows(3);
    session.attempts = {{"", Click::Dropped}};
    run();
    ASSERT_EQ(recorded(), QStringList({"1:待确认", "2:成功", "3:成功"}));
    QFile(records.db_path()).resize(0);
    // As the next worker opens it.
    const PublishRecordStore reopened(records.db_path());

    const RunResult again = run();
    EXPECT_EQ(attempted(), std::vector({1, 2, 3}));
    EXPECT_EQ(recorded(), QStringList({"1:跳过", "2:跳过", "3:跳过"}));
    EXPECT_EQ(again.success, 0);
    EXPECT_EQ(records.check_against_journal().restored, 3);
    EXPECT_EQ(recorded().mid(3), QStringList({"1:待确认", "2:成功", "3:成功"}));
    EXPECT_EQ(records.pending_task_row_cleanups().size(), 2u);
}

TEST_F(AccountRun, ARecordThatAFullDiskKeptBackIsWrittenLater) {
    add_rows(3);
    SQLite::Database database(records.db_path().toStdString(), SQLite::OPEN_READWRITE);
    const auto fill_disk = [&] {
        // Only for the outcomes, which settle the record of the click: a full disk at the click keeps it back.
        database.exec(
            "CREATE TRIGGER full BEFORE UPDATE ON publish_records WHEN NEW.status != '待确认' "
            "BEGIN SELECT RAISE(ABORT, 'full'); END");
    };
    const auto empty_disk = [&] { database.exec("DROP TRIGGER full"); };
    // The first record waits for the second post; the last one for the end of the run.
    fill_disk();
    session.on_works_read = [&] {
        if (session.rows_run.size() == 2) empty_disk();
        if (session.rows_run.size() == 3) fill_disk();
    };
    clock.on_wait = [&](Seconds) {
        if (session.rows_run.size() == 3 && !session.running) {
            empty_disk();
            clock.on_wait = nullptr;
        }
    };
    const RunResult result = run();
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:成功", "3:成功")) << log();
    EXPECT_EQ(result.success, 3);
    EXPECT_EQ(log().count("稍后自动补写"), 2);
    EXPECT_EQ(log().count("已补写"), 2);
}

TEST_F(AccountRun, AConfirmedPostStaysASuccessWhenItsRowCannotBeCleanedUp) {
    add_rows(2);
    SQLite::Database(records.db_path().toStdString(), SQLite::OPEN_READWRITE)
        .exec("CREATE TRIGGER full BEFORE INSERT ON task_row_cleanup_queue BEGIN SELECT RAISE(ABORT, 'full'); END");
    const RunResult result = run();
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:成功"));
    EXPECT_EQ(result.failed, 0);
    EXPECT_THAT(log(), HasText("任务表格第 2 行暂未清除"));
}

}  // namespace
}  // namespace vantelo::test
