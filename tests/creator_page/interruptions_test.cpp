// What ends a post early: the site's blockers, a stuck upload, a dead browser, a stop and the time limit.
#include "base/text.h"
#include "support/checks.h"
#include "support/creator_page/dialects.h"

namespace vantelo::test {
namespace {

using namespace creator_page;

struct Interruptions : InEachDialect {
    void when_logged(const QString& part, const std::function<void()>& action) {
        on_log = [=](const QString& line) {
            if (line.contains(part)) action();
        };
    }

    void reset_account(CreatorAccount account) {
        account.nickname = ACCOUNT;
        centre.add_account(account);
        set_dialect(GetParam());
        page.set_cookies(centre.cookies(ACCOUNT));
    }

    void kill_chromium() const {
        chromium.process().kill();
        chromium.process().wait(30s);
    }
};

const std::pair<SiteBlocker, QString> BLOCKERS[] = {
    {SiteBlocker::LoginLost, "账号掉线："},
    {SiteBlocker::DailyLimit, "平台投稿上限：页面出现“今天投稿次数已达到上限”"},
    {SiteBlocker::Sms, "抖音安全验证："},
    {SiteBlocker::NetworkError, "浏览器网络异常："},
    {SiteBlocker::UploadFailure, "素材上传失败："},
    {SiteBlocker::Validation, "发布页校验失败：页面出现“操作频繁”"},
};

TEST_P(Interruptions, ABlockerBeforeTheClickPreventsIt) {
    for (const auto& [blocker, text] : BLOCKERS) {
        reset_account({.blocker_before_click = blocker});
        EXPECT_THAT(publish(video_row()).detail, HasText(text));
        EXPECT_FALSE(adapter.current_media_publish_clicked());
    }
    reset_account({.blocker_before_click = SiteBlocker::DailyLimit});
    EXPECT_THAT(publish(image_row()).detail, HasText("平台投稿上限"));
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Interruptions, ABlockerAfterTheClickIsReportedWithTheClickUsedUp) {
    int expected_clicks = 0;
    for (const auto& [blocker, text] : BLOCKERS) {
        reset_account({.blocker_after_click = blocker});
        EXPECT_THAT(publish(video_row(fmt("{}.mp4", ++expected_clicks))).detail, HasText(text));
        EXPECT_TRUE(adapter.current_media_publish_clicked());
        EXPECT_EQ(clicks(), expected_clicks);
    }
}

TEST_P(Interruptions, APageThatStaysIsNoSuccessAndGetsNoSecondClick) {
    reset_account({.stays_on_page = true});
    when_logged("已点击发布一次", [&] { clock.leap_on_each_wait(2s); });
    // The page of the works list that the click leads to, or a card there that never leaves "发布中".
    EXPECT_THAT(publish(video_row()).detail,
                AllOf(HasText("发布结果核验失败：点击发布后 30 秒"), HasText("不会重复点击发布")));
    EXPECT_TRUE(eventually([&] { return clicks() > 0; }));
    EXPECT_EQ(clicks(), 1);
}

TEST_P(Interruptions, TheClaimStaysTakenAfterAFailedClick) {
    when_logged("提交前复核通过", [&] { page.run(browser::Script("() => { openModal('新功能'); }")); });
    const TaskRow row = video_row();
    EXPECT_THAT(publish(row).detail, HasText("发布提交失败：发布按钮点击失败：可见控件无法点击："));
    on_log = [](const QString&) {};
    EXPECT_THAT(publish(row).detail, HasText("发布提交已拦截"));
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Interruptions, OurOwnWordsAreNoBlockerButTheSitesStillAre) {
    TaskRow row = video_row();
    row.set(TaskColumn::Caption, "验证码\n教你扫码登录，上传失败也不怕");
    row.set(TaskColumn::Topic, "短信验证");
    EXPECT_EQ(publish(row).detail, "");
    EXPECT_EQ(adapter.capture_submission_evidence(page, row.media()).page.kind, PageKind::ManagePage);

    reset_account({.blocker_after_click = SiteBlocker::Sms});
    row.set(TaskColumn::Media, video_row("二.mp4").media());
    EXPECT_EQ(publish(row).detail, "抖音安全验证：页面出现“短信验证”");
}

TEST_P(Interruptions, EachStuckUploadHasItsOwnLimit) {
    struct Case {
        QString upload, file, leap_after, failure;
    };
    const Case cases[] = {
        {"no_entry", "a.mp4", "仍在加载视频上传入口", "素材上传未开始：90 秒内没有找到可用的视频上传入口"},
        {"ignored", "a.mp4", "已选择视频文件", "素材上传未开始：发布页仍显示“点击上传”"},
        {"falls_back", "a.mp4", "发布页显示空白", "视频上传未成功：发布页连续 10 秒显示空白"},
        {"stays_processing", "a.mp4", "传输已结束", "页面连续 180 秒停留在视频处理状态"},
        {"silent", "a.mp4", "上传组件暂未显示", "页面连续 60 秒没有显示上传百分比"},
        {"silent", "a.MOV", "上传组件暂未显示", "页面连续 120 秒没有显示上传百分比"},
    };
    for (const Case& stuck : cases) {
        set_page_switches({{"upload", stuck.upload}, {"upload_ms", 1500}});
        clock.leap_on_each_wait(0s);
        when_logged(stuck.leap_after, [&] { clock.leap_on_each_wait(20s); });
        EXPECT_THAT(publish(video_row(stuck.file)).detail, HasText(stuck.failure));
    }
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Interruptions, AnUploadThatMakesProgressEndsOnlyAtTheTimeLimit) {
    set_page_switches({{"upload_ms", 3'600'000}, {"trace_actions", true}});
    // The page's clock runs far slower than ours, so its progress is moved on at each of our readings.
    when_logged("视频正在上传或处理中", [&] {
        clock.leap_on_each_wait(100s);
        page.run(browser::Script("() => { nudgeUpload(); }"));
    });
    const Deadline watch(clock, VIDEO_TIME_LIMIT);
    EXPECT_THROW(publish(video_row()), browser::DeadlineExceeded);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(adapter.current_publish_stage(), "发布页面其他参数");
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Interruptions, AStalledUploadEndsWithItsOwnSentenceLongBeforeTheTimeLimit) {
    set_page_switches({{"upload", "stalls"}});
    when_logged("视频正在上传或处理中", [&] { clock.leap_on_each_wait(20s); });
    const Deadline watch(clock, FOREVER);
    const QString detail = publish(video_row()).detail;
    EXPECT_THAT(detail,
                AllOf(HasText("视频上传停滞：上传进度停在“37%；已上传："), HasText("没有变化；已禁止点击发布")));
    // The stand-in's speed and time left change nothing; the stall is judged by the percentage and the bytes.
    EXPECT_GE(watch.elapsed(), 180s);
    EXPECT_LT(watch.elapsed(), 300s);
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Interruptions, NothingTouchesThePageAfterAStopOrTheTimeLimit) {
    set_page_switches({{"trace_actions", true}});
    size_t actions = 0;
    const auto interrupt_before_the_click = [&](const std::function<void()>& interrupt) {
        when_logged("提交前复核通过", [&, interrupt] {
            actions = centre.events("action").size();
            interrupt();
        });
    };
    const auto expect_untouched = [&] {
        EXPECT_GT(actions, 0U);
        EXPECT_EQ(centre.events("action").size(), actions);
        EXPECT_FALSE(adapter.current_media_publish_clicked());
    };

    interrupt_before_the_click([&] {
        clock.leap_on_each_wait(VIDEO_TIME_LIMIT);
        clock.sleep(0s);
        clock.leap_on_each_wait(0s);
    });
    EXPECT_THROW(publish(video_row()), browser::DeadlineExceeded);
    expect_untouched();

    interrupt_before_the_click([&] { stop.request_stop(); });
    EXPECT_EQ(publish(video_row()), (RoutineResult{RoutineResult::Status::Stopped, "任务已停止"}));
    expect_untouched();

    const size_t pages = centre.events("page").size();
    EXPECT_TRUE(publish(image_row()).stopped());
    EXPECT_EQ(log.back(), "任务停止");
    EXPECT_EQ(centre.events("page").size(), pages);
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Interruptions, ABrowserThatDiesInARetryLoopEndsTheRowAtOnce) {
    // The search for this declaration never ends by itself.
    settings.declaration = "没有这一项";
    std::jthread killer([&](const std::stop_token& ended) {
        const auto watcher = chromium.attach().latest_tab();
        while (!ended.stop_requested() && !watcher.find(browser::Locator::text("内容由AI生成"), 0.2s)) {
        }
        kill_chromium();
    });
    EXPECT_EQ(publish(image_row()).detail, "与页面的连接已断开");
    EXPECT_FALSE(adapter.current_media_publish_clicked());
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Interruptions, ABrowserThatDiesAfterTheClickLeavesTheRowClicked) {
    when_logged("已点击发布一次", [&] {
        EXPECT_TRUE(eventually([&] { return clicks() == 1; }));
        kill_chromium();
    });
    const TaskRow row = video_row();
    EXPECT_EQ(publish(row).detail, "浏览器连接异常：与页面的连接已断开");
    EXPECT_TRUE(adapter.current_media_publish_clicked());
    const SubmissionEvidence evidence = adapter.capture_submission_evidence(page, row.media());
    EXPECT_EQ(evidence.browser_error, "与页面的连接已断开");
    EXPECT_EQ(evidence.local_size, 32);
}

RUN_IN_EACH_DIALECT(Interruptions);

}  // namespace
}  // namespace vantelo::test
