// Whole jobs in a real worker with real Chromium, judged by what the stand-in creator centre received.
#include "base/text.h"
#include "platform/system.h"
#include "publishing/accounts/cookie_secret.h"
#include "publishing/chrome/profile_processes.h"
#include "support/checks.h"
#include "support/linux_programs.h"
#include "support/paths.h"
#include "support/publishing/live_job.h"
#include "support/virtual_display.h"

namespace vantelo::test {
namespace {

using namespace publishing;

struct LiveWorker : testing::Test, LiveJob {
    void TearDown() override {
        centre.on_event({});
        if (HasFailure()) std::cerr << log();
    }

    void start() { worker.start(test_program("test_worker")); }

    // `action` runs while the site holds back its answer to the first such event.
    void at_first(const QString& kind, std::function<void()> action) {
        centre.on_event([kind, action, done = std::make_shared<std::atomic_flag>()](const Json& event) {
            if (to_text(event["event"]) == kind && !done->test_and_set()) action();
        });
    }

    void kill_chromium() const {
        for (const auto id : chromium_processes()) platform::kill_process(id);
    }

    // What the window carries over from one turn to the next.
    void next_turn(const RunResult& result) {
        job.completed = events<ProgressEvent>().back().completed;
        job.published_today += result.success;
        job.turn.last_confirmed_marker = result.last_confirmed_marker;
    }
};

// Browsers that the test starts while it lives show their windows there.
class BrowserDisplay {
public:
    BrowserDisplay() { platform::set_environment_variable("VANTELO_TEST_DISPLAY", display_.name()); }
    ~BrowserDisplay() { platform::set_environment_variable("VANTELO_TEST_DISPLAY", {}); }

private:
    const VirtualDisplay display_;
};

TEST_F(LiveWorker, PublishesInTurnsUpToTheDailyLimitAndSkipsDuplicatesLater) {
    add_rows(4);
    job.task_settings.interval = "2";
    job.max_items = 2;
    job.daily_limit = 3;
    start();

    const RunResult first = run();
    EXPECT_EQ(first.next_interval_seconds, 2);
    EXPECT_EQ(log().count(LOG_INTERVAL_BEGAN + " 2 秒"), 1);
    EXPECT_TRUE(chromium_processes().empty());
    next_turn(first);
    const RunResult second = run();
    EXPECT_TRUE(second.daily_limit_reached);
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4", "视频2.mp4", "视频3.mp4"));
    EXPECT_EQ(records.pending_task_row_cleanups().size(), 3);

    // The day's records hold the limit, whatever the window counted.
    job.completed = {};
    job.published_today = 0;
    EXPECT_TRUE(run().daily_limit_reached);
    EXPECT_EQ(submitted().size(), 3);
    // Without a limit the rows already posted are found to be duplicates.
    job.daily_limit = 0;
    EXPECT_THAT(run().skipped_row_indices, ElementsAre(0, 1, 2));
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4", "视频2.mp4", "视频3.mp4", "视频4.mp4"));
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:成功", "3:成功", "1:跳过", "2:跳过", "3:跳过", "4:成功"));
}

TEST_F(LiveWorker, ThePreviousTurnsPostDoesNotConfirmARejectedOne) {
    add_rows(2);
    job.max_items = 1;
    centre.change(ACCOUNT, [](CreatorAccount& account) { account.works.clear(); });
    start();
    next_turn(run());
    centre.change(ACCOUNT, [](CreatorAccount& account) { account.silent_rejection = true; });
    run();
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4", "视频2.mp4"));
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:待确认"));
    EXPECT_EQ(records.pending_task_row_cleanups().size(), 1);
}

TEST_F(LiveWorker, ChromiumKilledBeforeTheClickLeavesTheRowPending) {
    add_rows(2);
    at_first("upload", [this] { kill_chromium(); });
    start();
    EXPECT_THAT(run().disconnected_row_indices, ElementsAre(0));
    EXPECT_THAT(submitted(), ElementsAre("视频2.mp4"));
    EXPECT_THAT(recorded(), ElementsAre("2:成功"));
    EXPECT_TRUE(chromium_processes().empty());
}

TEST_F(LiveWorker, ChromiumKilledAfterTheClickLeavesTheRowUnconfirmed) {
    add_rows(2);
    at_first("publish_click", [this] { kill_chromium(); });
    start();
    EXPECT_THAT(run().skipped_row_indices, ElementsAre(0));
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4", "视频2.mp4"));
    EXPECT_THAT(recorded(), ElementsAre("1:待确认", "2:成功"));
    // The click reached the page, and its record says so for the next start.
    for (const PublishRecord& record : records.list_records()) EXPECT_EQ(record.click, CLICK_SENT);
}

TEST_F(LiveWorker, AStopAfterTheClickStillBooksThePost) {
    add_rows(2);
    at_first("publish_click", [this] { worker.run_signals().stop(); });
    start();
    EXPECT_EQ(run().success, 1);
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4"));
    // The record of the click became the success.
    EXPECT_THAT(recorded(), ElementsAre("1:成功"));
    EXPECT_THAT(events<ProgressEvent>().back().completed, ElementsAre(0));
    EXPECT_EQ(records.pending_task_row_cleanups().size(), 1);
}

// The works list is drawn first from an earlier answer, without the new work, and redrawn with the site's answer: soon,
// and after the list has held still for a while.
TEST_F(LiveWorker, AWorksListDrawnFromAnEarlierAnswerFirstConfirmsThePostOnceRedrawn) {
    add_rows(2);
    job.max_items = 1;
    start();
    for (const int stale_for : {150, 600}) {
        centre.change(ACCOUNT, [&](CreatorAccount& account) { account.page["stale_list_ms"] = stale_for; });
        const RunResult turn = run();
        EXPECT_EQ(turn.success, 1) << stale_for;
        next_turn(turn);
    }
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4", "视频2.mp4"));
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:成功"));
}

// The window stamps every line that reaches it, and the page routines what they write into the file themselves.
TEST_F(LiveWorker, EachLineOfTheRunLogCarriesOneTimeStamp) {
    // A place that is not in the location library fails its row, with the details in the file.
    TaskRow& located = add_row();
    located.set(TaskColumn::MountType, "位置");
    located.set(TaskColumn::MountValue, "POI({9004}{老街面馆})");
    start();
    EXPECT_THAT(run().failed_row_indices, ElementsAre(0));

    const QRegularExpression stamp(R"(^\[\d\d:\d\d:\d\d\] )");
    const QRegularExpression any_stamp(R"(^(\[\d\d:\d\d:\d\d\]|\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) )");
    EXPECT_THAT(log(), HasText("\n【" + ACCOUNT + "】挂载类型已确认：位置\n"));
    for (const auto& line : events<LogEvent>()) EXPECT_FALSE(any_stamp.match(line.message).hasMatch()) << line.message;
    const QStringList written = QString(folder.read("assets/运行日志.txt")).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(written.filter("POI ID 9004").size(), 1);
    for (const QString& line : written) {
        const QString message = QString(line).remove(stamp);
        EXPECT_NE(message, line) << line;
        EXPECT_FALSE(any_stamp.match(message).hasMatch()) << line;
    }
}

TEST_F(LiveWorker, AnExpiredLoginIsRestoredFromAValidBackupOnly) {
    add_row();
    job.dry_run = true;
    start();
    EXPECT_TRUE(run().dry_run);

    centre.end_sessions(ACCOUNT);
    EXPECT_EQ(run().account_stop.value().reason, AccountStopReason::LoginRequired);
    EXPECT_TRUE(chromium_processes().empty());

    job.account.cookie_secret = protect_cookies(centre.cookies(ACCOUNT));
    EXPECT_TRUE(run().dry_run);
    EXPECT_EQ(log().count("已使用本机加密 Cookie 恢复登录"), 2);
    EXPECT_TRUE(centre.events("upload").empty());
}

TEST_F(LiveWorker, SmsVerificationMovesToAVisibleBrowserAndWaitsForTheOperator) {
    const BrowserDisplay display;
    add_rows(2);
    centre.change(ACCOUNT, [](CreatorAccount& account) {
        account.blocker_after_click = SiteBlocker::Sms;
        account.listed_despite_blocker = true;
    });
    start();
    submit();
    pump_until([&] { return !events<VerificationRequiredEvent>().empty(); });
    EXPECT_THAT(profile_processes(job.account.profile_dir),
                AllOf(Not(testing::IsEmpty()), testing::Each(testing::Field(&ProfileProcess::headless, false))));

    worker.run_signals().confirm_sms_verification();
    pump_until([&] { return !events<VerificationStillRequiredEvent>().empty(); });
    EXPECT_TRUE(events<VerificationResolvedEvent>().empty());

    // The open page takes a moment to drop its dialog, and an operator who is too quick is asked again.
    centre.complete_verification(ACCOUNT);
    pump_until([&] {
        worker.run_signals().confirm_sms_verification();
        return !events<VerificationResolvedEvent>().empty();
    });
    EXPECT_EQ(await_result().success, 2);
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4", "视频2.mp4"));
}

TEST_F(LiveWorker, TheWorkerAndItsChromiumEndWithTheWindow) {
    add_rows(2);
    job.task_settings.interval = "3600";
    const auto window = platform::Process::start(
        {.program = test_program("test_worker"), .arguments = {folder.write("job.json", encode_job(job))}});
    // The record comes before the click; the row's outcome after it.
    const bool posted = eventually([&] { return recorded().contains("1:成功"); }, 300s);
    const auto family = platform::descendants_of(window.id());
    const auto browser = chromium_processes();
    window.kill();

    EXPECT_TRUE(posted);
    // Under Wine the Windows process table holds the Chrome for Wine, not the Chromium processes behind it.
    EXPECT_GT(family.size(), WINDOWS_BUILD ? 1 : 2);
    EXPECT_FALSE(browser.empty());
    EXPECT_THAT(family, testing::IsSupersetOf(browser));
    EXPECT_THAT(platform::wait_for_processes(family, 60s), testing::IsEmpty());
    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4"));
}

struct LiveWorkerInDialects : LiveWorker, testing::WithParamInterface<const char*> {};

// The page shows the works list at once: the account's works as it last had them, then a card of the new work that
// the site settles a moment later. The list also holds an older work with the first row's caption, refused long ago.
TEST_P(LiveWorkerInDialects, ARefusalOnTheRowsOwnCardFailsTheRowWithTheSitesReasonAndAnOlderOneFailsNothing) {
    add_rows(2);
    const QDateTime earlier = centre.clock().now().addSecs(-600);
    centre.change(ACCOUNT, [&](CreatorAccount& account) {
        account.works.insert(account.works.begin(), {.title = "视频1的文案",
                                                     .published_at = earlier,
                                                     .status = "发布失败",
                                                     .extra = {{"reason", "旧作品封面不清晰"}}});
        account.page = {{"dialect", GetParam()}, {"optimistic_works", true}};
    });
    // The site refuses the second post only.
    at_first("publish_click", [this] {
        centre.change(ACCOUNT, [](CreatorAccount& account) { account.page["refuses_post"] = "作品描述含有违规内容"; });
    });
    start();
    EXPECT_EQ(run().success, 1);

    EXPECT_THAT(submitted(), ElementsAre("视频1.mp4", "视频2.mp4"));
    const auto clicks = centre.events("publish_click");
    EXPECT_TRUE(is_truthy(clicks[0]["listed"]));
    EXPECT_FALSE(is_truthy(clicks[1]["listed"]));
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:失败"));
    const PublishRecord refused = records.list_records().front();
    EXPECT_EQ(refused.row_index, 1);
    EXPECT_THAT(refused.failure_reason, HasText("新作品显示“发布失败”：作品描述含有违规内容"));
    EXPECT_THAT(log(), Not(HasText("旧作品封面不清晰")));
}

// The editor takes a mention after the rest of the caption, and the works list shows the post's title that way.
TEST_P(LiveWorkerInDialects, APostWhoseMentionTheEditorMovedIsStillTheRowsOwn) {
    add_rows(1);
    const QString caption = "今天和 @张三 一起去打卡，周末的阳光正好，大家出门记得带伞";
    job.task_rows[0].set(TaskColumn::Caption, caption);
    centre.change(ACCOUNT, [&](CreatorAccount& account) { account.page = {{"dialect", GetParam()}}; });
    start();
    EXPECT_EQ(run().success, 1);
    EXPECT_THAT(recorded(), ElementsAre("1:成功"));
    const auto clicks = centre.events("publish_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_THAT(to_text(clicks[0]["form"]["text"]), AllOf(HasText("@张三"), Not(HasText(caption))));
}

INSTANTIATE_TEST_SUITE_P(Dialects, LiveWorkerInDialects, testing::Values("a", "b"));

}  // namespace
}  // namespace vantelo::test
