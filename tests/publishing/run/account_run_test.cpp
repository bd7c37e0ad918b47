// The run around its rows: what it takes on, the login, pacing, limits and the steps after a post.
#include <SQLiteCpp/Database.h>
#include <QFileInfo>

#include "publishing/accounts/cookie_secret.h"
#include "publishing/run/scripted_run.h"
#include "support/http_server.h"
#include "support/videos.h"

namespace vantelo::test {
namespace {

using namespace publishing;

struct AccountRun : testing::Test, ScriptedRun {};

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
    EXPECT_EQ(recorded().mid(6), QStringList({"1:跳过", "2:跳过", "3:成功"}));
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

    // A cloud row whose stored cache path leads out of the cache.
    job.task_rows.clear();
    job.total = 0;
    job.task_settings.source_type = SourceType::Cloud;
    const QString outside = elsewhere.write("缓存外.mp4", small_video("5"));
    job.task_settings.cloud_items = {{.task_id = "7", .cache_path = outside, .row_index = 0}};
    add_row(outside);
    run();
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_THAT(log(), HasText("已保留：" + outside));
}

TEST_F(AccountRun, ARecordThatAFullDiskKeptBackIsWrittenLater) {
    add_rows(3);
    SQLite::Database database(records.db_path().toStdString(), SQLite::OPEN_READWRITE);
    const auto fill_disk = [&] {
        // Only for the outcomes: a full disk at the click keeps the click back.
        database.exec(
            "CREATE TRIGGER full BEFORE INSERT ON publish_records WHEN NEW.failure_stage != '提交发布' "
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
