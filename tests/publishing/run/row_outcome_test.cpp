// What becomes of a row, and of the run, for each way in which an attempt can end.
#include "publishing/run/scripted_run.h"
#include "store/rules/video_check.h"

namespace vantelo::test {
namespace {

using namespace publishing;

const QString SMS = "抖音安全验证：页面出现“短信验证”";
const QString UPLOAD = "素材上传失败：页面出现“上传失败”";
const QString STOPPED = "任务已停止";
const QString REFUSED = "发布页校验失败：新作品显示“发布失败”：作品描述含有违规内容";

struct Case {
    const char* name;
    // Of the first of two rows; the second succeeds when it is reached.
    std::deque<Attempt> attempts;
    std::vector<int> attempted;
    QStringList recorded;
    int failed = 0;
    std::optional<AccountStopReason> stop = {};
    std::optional<TaskHoldReason> hold = {};
};

const Case CASES[] = {
    {"LocationCuredByRetry", {{"POI_QUERY_TIMEOUT"}}, {1, 1, 2}, {"1:成功", "2:成功"}},
    {"LocationFailsTwice", {{"POI_QUERY_TIMEOUT"}, {"POI_QUERY_TIMEOUT"}}, {1, 1}, {"1:失败"}, 1},
    {"LocationUnknown", {{"POI_NO_EXACT_MATCH"}}, {1}, {"1:失败"}, 1},
    {"Groupbuy", {{"团购挂载失败：没有商品"}}, {1}, {"1:失败"}, 1},
    {"Mention", {{"文案@好友匹配失败"}}, {1, 2}, {"1:失败", "2:成功"}, 1},
    {"CaptionTwice", {{"文案话题填写失败"}, {"文案话题填写失败"}}, {1, 1, 2}, {"1:失败", "2:成功"}, 1},
    {"Cover", {{"封面设置失败"}}, {1, 2}, {"1:失败", "2:成功"}, 1},
    {"CoverHold",
     {{"封面设置失败；已保留当前任务并暂停账号"}},
     {1},
     {"1:失败"},
     1,
     {},
     TaskHoldReason::CoverLoadingTimeout},
    {"UploadTwice",
     {{UPLOAD}, {"发布自动化异常：点击上传"}},
     {1, 1},
     {"1:失败"},
     1,
     {},
     TaskHoldReason::UploadComponentUnavailable},
    {"UploadTextAfterClick", {{UPLOAD, Click::Dropped}}, {1, 2}, {"1:待确认", "2:成功"}, 1},
    {"UnclearButListed", {{"发布结果核验失败", Click::Listed}}, {1, 2}, {"1:成功", "2:成功"}},
    {"UnclearAndUnlisted", {{"发布结果核验失败", Click::Dropped}}, {1, 2}, {"1:待确认", "2:成功"}, 1},
    {"SilentRejection", {{"", Click::Dropped}}, {1, 2}, {"1:待确认", "2:成功"}, 1},
    // The site's refusal counts only on the row's own card: its title, and a time since the attempt began.
    {"RefusedOnItsOwnCard",
     {{REFUSED, Click::Dropped, Then::Nothing, "{now}|视频1的文案"}},
     {1, 2},
     {"1:失败", "2:成功"},
     1},
    {"RefusedOnAnotherWorksCard",
     {{REFUSED, Click::Dropped, Then::Nothing, "{now}|视频9的文案"}},
     {1, 2},
     {"1:待确认", "2:成功"},
     1},
    {"RefusedOnAnOlderCard",
     {{REFUSED, Click::Dropped, Then::Nothing, "{hour_ago}|视频1的文案"}},
     {1, 2},
     {"1:待确认", "2:成功"},
     1},
    {"PlatformLimit", {{"平台投稿上限", Click::Dropped}}, {1}, {"1:失败"}, 0, AccountStopReason::PlatformDailyLimit},
    {"LoginBeforeClick", {{"账号掉线"}}, {1}, {"1:失败"}, 0, AccountStopReason::LoginRequired},
    {"LoginAfterClick", {{"账号掉线", Click::Listed}}, {1}, {"1:待确认"}, 0, AccountStopReason::LoginRequired},
    {"LoginDuringCheck",
     {{"", Click::Listed, Then::LoseLogin}},
     {1},
     {"1:待确认"},
     0,
     AccountStopReason::LoginRequired},
    {"SmsTimeoutBeforeClick", {{SMS}}, {1}, {"1:失败"}, 0, AccountStopReason::VerificationTimeout},
    {"SmsTimeoutAfterClick", {{SMS, Click::Listed}}, {1}, {"1:待确认"}, 0, AccountStopReason::VerificationTimeout},
    {"ExceptionBeforeClick", {{"发布自动化异常：x"}}, {1}, {"1:失败"}, 1},
    {"ExceptionAfterClick", {{"发布自动化异常：x", Click::Listed}}, {1}, {"1:待确认"}, 1},
    {"TimeoutBeforeClick", {{"", Click::None, Then::TimeOut}}, {1}, {"1:失败"}, 1},
    {"TimeoutAfterClick", {{"", Click::Listed, Then::TimeOut}}, {1}, {"1:待确认"}, 1},
    {"BrowserLostBeforeClick", {{UPLOAD, Click::None, Then::LoseBrowser}}, {1, 2}, {"2:成功"}},
    {"BrowserLostAfterClick",
     {{"浏览器连接异常", Click::Listed, Then::LoseBrowser}},
     {1, 2},
     {"1:待确认", "2:成功"},
     1},
    {"BrowserLostDuringCheck", {{"", Click::Listed, Then::LoseBrowser}}, {1, 2}, {"1:待确认", "2:成功"}, 1},
    {"StopBeforeClick", {{STOPPED, Click::None, Then::Stop}}, {1}, {}},
    {"StopAfterListedClick", {{STOPPED, Click::Listed, Then::Stop}}, {1}, {"1:成功"}},
    {"StopAfterReportedSuccess", {{"", Click::Listed, Then::Stop}}, {1}, {"1:成功"}},
    {"StopAfterDroppedClick", {{STOPPED, Click::Dropped, Then::Stop}}, {1}, {"1:待确认"}, 1},
};

struct RowOutcomes : testing::TestWithParam<Case>, ScriptedRun {};

TEST_P(RowOutcomes, AreRecorded) {
    const Case& expected = GetParam();
    add_rows(2);
    session.attempts = expected.attempts;
    const RunResult result = run();

    EXPECT_EQ(attempted(), expected.attempted);
    // On disk before each click that the script makes, which is also made when no attempt is left; the record of a
    // click is the row's only record, and becomes its outcome.
    std::vector<int> clicks;
    for (size_t index = 0; index < expected.attempted.size(); ++index) {
        const bool scripted = index < expected.attempts.size();
        if (!scripted || expected.attempts[index].click != Click::None) clicks.push_back(expected.attempted[index]);
    }
    EXPECT_EQ(click_records(), clicks);
    for (const PublishRecord& record : records.list_records()) {
        EXPECT_EQ(record.click, record.click.isEmpty() ? "" : CLICK_SENT);
        EXPECT_NE(record.failure_reason, CLICK_RECORD_REASON_SENT);
    }
    EXPECT_EQ(recorded(), expected.recorded);
    EXPECT_EQ(result.failed, expected.failed);
    EXPECT_EQ(result.failed_row_indices, expected.failed ? RowIds{0} : RowIds{});
    EXPECT_EQ(result.account_stop ? std::optional(result.account_stop->reason) : std::nullopt, expected.stop);
    EXPECT_EQ(result.task_hold ? std::optional(result.task_hold->reason) : std::nullopt, expected.hold);

    const int successes = expected.recorded.filter("成功").size();
    const bool confirmed = expected.recorded.contains("1:成功");
    EXPECT_EQ(result.success, successes);
    EXPECT_EQ(events<TaskRowCleanupEvent>().size(), successes);
    EXPECT_EQ(result.skipped_row_indices, expected.recorded.contains("1:待确认") && !confirmed ? RowIds{0} : RowIds{});
    EXPECT_EQ(result.error.has_value(), !confirmed && !expected.recorded.filter("1:").isEmpty());
    if (expected.recorded.contains("1:待确认") && !confirmed) {
        EXPECT_THAT(result.error->report.advice, AllOf(HasText("作品可能已经发布到账号中"), Not(HasText("重试"))));
    }
    for (const PublishRecord& record : records.list_records()) EXPECT_EQ(record.media_sha256.size(), 64);
    EXPECT_NE(events<RowStatusEvent>().back().status, RowState::Publishing);
    EXPECT_FALSE(session.running);
}

INSTANTIATE_TEST_SUITE_P(Run, RowOutcomes, testing::ValuesIn(CASES), [](const auto& info) { return info.param.name; });

struct RowAttempt : testing::Test, ScriptedRun {
    // The operator presses the button once the run asks, after `prepare` has set up the page.
    void confirm_when_asked(std::function<void(size_t refusals)> prepare) {
        clock.on_wait = [this, prepare, answered = size_t(0)](Seconds) mutable {
            const size_t refusals = events<VerificationStillRequiredEvent>().size();
            if (events<VerificationRequiredEvent>().empty() || answered > refusals) return;
            ++answered;
            prepare(refusals);
            run_signals.confirm_sms_verification();
        };
    }
};

TEST(RowAttempts, TwoFailedUploadsPauseTheAccountNamingWhatThePageShowed) {
    const std::pair<QString, QString> cases[] = {
        {"视频上传停滞：上传进度停在“37%”，已 180 秒没有变化",
         "本条视频两次上传均停滞；最后一次：视频上传停滞：上传进度停在“37%”"},
        {"素材上传未开始：90 秒内没有找到可用的视频上传入口", "发布页连续两次没有可用素材上传入口"},
        {"素材上传失败：无法打开抖音创作者中心：服务器拒绝了连接", "抖音创作者中心连续两次无法连接"},
        {UPLOAD, "本条素材连续两次上传失败：" + UPLOAD},
    };
    for (const auto& [detail, hold] : cases) {
        SCOPED_TRACE(detail.toStdString());
        ScriptedRun fresh;
        fresh.add_rows(2);
        fresh.session.attempts = {{detail}, {detail}};
        const RunResult result = fresh.run();
        ASSERT_TRUE(result.task_hold);
        EXPECT_EQ(result.task_hold->reason, TaskHoldReason::UploadComponentUnavailable);
        EXPECT_THAT(result.task_hold->message, HasText(hold));
        if (!detail.contains("上传入口")) {
            EXPECT_THAT(result.task_hold->message, Not(HasText("上传入口")));
        }
    }
}

TEST_F(RowAttempt, AStopDuringTheCheckIsRecordedBeforeTheLastLook) {
    add_rows(2);
    session.attempts = {{"", Click::Dropped}};
    QStringList recorded_at_last_look;
    session.on_works_read = [&] {
        if (run_signals.stop_event->is_set()) recorded_at_last_look = recorded();
        run_signals.stop();
    };
    run();
    EXPECT_THAT(recorded_at_last_look, ElementsAre("1:待确认"));
    EXPECT_THAT(recorded(), ElementsAre("1:待确认"));
    EXPECT_NEAR(clock.monotonic().count(), 20, 1);
}

TEST_F(RowAttempt, AnErrorInPreparationIsNotBlamedOnThePreviousRowsClick) {
    add_row();
    add_row(folder.path("没有.png"));
    const RunResult result = run();
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:失败"));
    EXPECT_THAT(result.error->report.reason, HasText("图片素材不存在或格式不受支持"));
}

TEST_F(RowAttempt, AnEmptyMissingOrFalseVideoFailsItsOwnRowWithoutAPageAndTheAccountGoesOn) {
    add_row(folder.write("空.mp4", ""));
    add_row(folder.path("没有.mp4"));
    add_row(folder.write("文本.mp4", "hello world\n"));
    add_row();
    const RunResult result = run();
    EXPECT_THAT(recorded(), ElementsAre("1:失败", "2:失败", "3:失败", "4:成功"));
    EXPECT_THAT(attempted(), ElementsAre(4));
    EXPECT_FALSE(result.task_hold);
    EXPECT_FALSE(result.account_stop);
    EXPECT_THAT(result.failed_row_indices, ElementsAre(0, 1, 2));
    // Without an FFmpeg (the Windows tests under Wine have none) the file's first bytes tell.
    const QString not_a_video =
        find_ffmpeg({}) ? "不是视频文件（FFmpeg 无法识别其内容）" : "不是视频文件（文件开头不是任何视频格式）";
    EXPECT_THAT(log(), AllOf(HasText("文件为空（0 字节）：" + folder.path("空.mp4")),
                             HasText("文件不存在：" + folder.path("没有.mp4")),
                             HasText(not_a_video + "：" + folder.path("文本.mp4")), Not(HasText("上传入口"))));
}

TEST_F(RowAttempt, AnUnreadableVideoFailsItsOwnRowAtTheMaterialCheckAndNeverHoldsTheAccount) {
    const auto unreadable = folder.write_unreadable("锁住.mp4");
    if (!unreadable) GTEST_SKIP() << "this system has no file that this process cannot read";
    add_row(*unreadable);
    add_row();
    const RunResult result = run();
    EXPECT_THAT(recorded(), ElementsAre("1:失败", "2:成功"));
    EXPECT_THAT(attempted(), ElementsAre(2));
    EXPECT_FALSE(result.task_hold);
    EXPECT_FALSE(result.account_stop);
    const std::vector<PublishRecord> failed = records.list_records({.status = RECORD_STATUS_FAILED});
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_EQ(failed[0].failure_stage, "素材检查");
    EXPECT_THAT(failed[0].failure_reason, HasText("文件无法读取（没有读取权限或正被其他程序占用）：" + *unreadable));
    EXPECT_THAT(log(), Not(HasText("上传入口")));
}

TEST_F(RowAttempt, AnEarlierPostConfirmsNothing) {
    add_rows(2);
    job.max_items = 1;
    job.task_settings.delete_after_publish = true;
    job.turn.last_confirmed_marker = run().last_confirmed_marker;
    job.completed = {0};

    session.attempts = {{"", Click::Dropped}};
    EXPECT_EQ(run().last_confirmed_marker, job.turn.last_confirmed_marker);
    EXPECT_THAT(recorded(), ElementsAre("1:成功", "2:待确认"));
    EXPECT_THAT(folder.list().filter(".mp4"), ElementsAre("视频2.mp4"));
}

TEST_F(RowAttempt, ThePostOfAnUnconfirmedRowDoesNotConfirmTheNext) {
    add_rows(2);
    session.attempts = {{"", Click::Listed, Then::LoseBrowser}, {"", Click::Dropped}};
    run();
    EXPECT_THAT(recorded(), ElementsAre("1:待确认", "2:待确认"));
}

TEST_F(RowAttempt, SomebodyElsesPostDoesNotConfirmARowThatNeverClicked) {
    add_row();
    session.list_work("手机上发的");
    session.attempts = {{"浏览器网络异常"}};
    EXPECT_EQ(run().success, 0);
}

// A worker or window ended right after a post cannot pass on that the post was confirmed.
TEST_F(RowAttempt, AFreshPostOfAnotherRowConfirmsNothing) {
    add_rows(2);
    session.list_work("视频1的文案");
    job.completed = {0};
    session.attempts = {{"", Click::Dropped}};
    EXPECT_EQ(run().success, 0);
    EXPECT_THAT(recorded(), ElementsAre("2:待确认"));
    EXPECT_THAT(log(), HasText("作品列表最新作品“视频1的文案”不是第 2 条的文案"));
}

TEST_F(RowAttempt, EveryFailedAndDisconnectedRowIsNamed) {
    add_rows(5);
    session.attempts = {
        {"封面设置失败"}, {"", Click::Listed}, {"文案@好友匹配失败"}, {UPLOAD, Click::None, Then::LoseBrowser}};
    session.rebuild_fails = true;
    const RunResult result = run();
    EXPECT_THAT(result.failed_row_indices, ElementsAre(0, 2));
    EXPECT_THAT(result.disconnected_row_indices, ElementsAre(3));
    EXPECT_EQ(result.error->row, 3);
    EXPECT_EQ(result.task_hold->reason, TaskHoldReason::BrowserRebuildFailed);
    EXPECT_THAT(attempted(), ElementsAre(1, 2, 3, 4));
}

TEST_F(RowAttempt, ATimeOutNamesItsStage) {
    add_row();
    session.attempts = {{.then = Then::TimeOut}};
    EXPECT_EQ(run().error->report.reason, "封面设置操作超时，已安全停止本条任务");
}

TEST_F(RowAttempt, OnlyAReadablePageWithoutTheDemandEndsTheSmsWait) {
    add_row();
    session.attempts = {{SMS}};
    const QStringList pages = {"请完成验证", " \n", ScriptedSession::FORM};
    confirm_when_asked([&](size_t refusals) { session.body = pages[static_cast<int>(refusals)]; });
    run();

    const auto refusals = events<VerificationStillRequiredEvent>();
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_EQ(refusals[0].marker, "请完成验证");
    EXPECT_EQ(events<VerificationResolvedEvent>().size(), 1);
    EXPECT_THAT(session.opened_headless, ElementsAre(true, false));
    EXPECT_THAT(attempted(), ElementsAre(1, 1));
    EXPECT_THAT(recorded(), ElementsAre("1:成功"));
}

TEST_F(RowAttempt, AClickedRowIsNotUploadedAgainAfterTheSmsWait) {
    add_row();
    session.attempts = {{SMS, Click::Dropped}};
    confirm_when_asked([](size_t) {});
    run();
    EXPECT_THAT(attempted(), ElementsAre(1));
    EXPECT_THAT(recorded(), ElementsAre("1:待确认"));
}

}  // namespace
}  // namespace vantelo::test
