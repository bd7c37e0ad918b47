#include "store/rules/failure_report.h"
#include "store/rules/work_marker.h"
#include "store/rules/work_title.h"
#include "support/checks.h"

namespace vantelo::test {

TEST(PageAnalysis, TheFirstRuleThatHoldsDecides) {
    const QString cases[][4] = {
        {"/x", "今日投稿次数已达到上限 验证码登录", "login_required", "账号登录已失效"},
        {"/LOGIN", "", "login_required", "账号登录已失效"},
        {"/x", "短信验证 发布次数已达上限", "platform_daily_limit", "发布次数已达上限"},
        {"/x", "网络异常 请输入验证码", "security_verification", "验证码"},
        {"/x", "发布失败 视频上传失败", "upload_failure", "上传失败"},
        {"/content/manage", "上传中", "upload_pending", "上传中"},
        {"/content/manage", "", "manage_page", "已进入作品管理页"},
        {"/content/post/video", "发布成功", "upload_page", "仍停留在发布页"},
        {"/x", "", "unknown", "页面状态无法识别"},
    };
    for (const auto& [url, body, kind, marker] : cases) {
        const PageAnalysis analysis = analyze_creator_submission_page(url, body);
        EXPECT_EQ(page_kind_name(analysis.kind) + analysis.marker, kind + marker);
    }
}

TEST(WorkMarker, NamesTheFirstWorkThatIsNotPinned) {
    const QString head = "2019年1月1日 公告\n共 3 个作品\n";
    const QString pinned = "置顶\n旧作\n2024年01月02日 08:00\n播放\n1\n点赞\n2\n";
    const QString work = "  新  作品 \n审核中\n编辑作品\n2025年03月10日 10:14\n";
    EXPECT_EQ(creator_latest_work_marker(head + pinned + work), "2025年03月10日 10:14|新 作品");
    EXPECT_EQ(creator_latest_work_marker(head + "2025-3-10"), "2025-3-10");
    EXPECT_EQ(creator_latest_work_marker(head + pinned), "");
    EXPECT_FALSE(creator_marker_datetime("2025-02-30"));
}

TEST(WorkMarker, OnlyANewWorkFromTheLastMinuteIsRecent) {
    const auto at = [](int minute, int second) {
        return static_cast<double>(QDateTime(QDate(2025, 3, 10), QTime(10, minute, second)).toSecsSinceEpoch());
    };
    const WorksSnapshot work{"id7", "2025年03月10日 10:14|作品"};
    EXPECT_TRUE(creator_snapshot_is_recent(work, at(15, 40)));
    EXPECT_FALSE(creator_snapshot_is_recent(work, at(16, 5)));
    EXPECT_FALSE(creator_snapshot_is_recent(work, at(14, 0), "id7"));
    EXPECT_FALSE(creator_snapshot_is_recent({EMPTY_WORKS_MARKER, work.label}, at(14, 0)));
}

TEST(WorksMarker, AListedTitleMustBeThatOfThePost) {
    const QString caption = "春天的[第一场]雨，来得比往年都早一些，大家出门记得带伞";
    const QString description = caption + "\n#天气\n#生活";
    const auto fits = [&](const QString& listed) {
        return listed_title_fits_post(listed, caption, description, "D:/素材/雨天 1.mp4");
    };
    for (const QString& listed :
         QStringList{QString(), "春天的【第一场】雨，来得比往年都早一些，大家出门记得带伞 #天气 #生活", caption + "。",
                     "春天的[第一场]雨，来得比往年都早一些，大家出门…", "雨天 1.mp4", "雨天 1"}) {
        EXPECT_TRUE(fits(listed)) << listed;
    }
    for (const QString& listed :
         QStringList{"春天的[第一场]雨…", "#生活", "春天的[第一场]雨，来得比往年都早一些，大家出门记得带伞啊",
                     UNTITLED_WORK, "雨天 2"}) {
        EXPECT_FALSE(fits(listed)) << listed;
    }
    // The editor takes the mentions after the rest of the caption and shows them by nickname.
    const QString mentioning = "今天和 @xiaoyu_88 一起去看了第一场春雨，来得比往年都早，大家出门记得带伞";
    const auto fits_mentioning = [&](const QString& listed) {
        return listed_title_fits_post(listed, mentioning, mentioning + "\n#天气", "a.mp4");
    };
    for (const QString& listed :
         QStringList{"今天和 一起去看了第一场春雨，来得比往年都早，大家出门记得带伞 @小雨 #天气",
                     "今天和 一起去看了第一场春雨，来得比往年都早，大家出门记得带伞 @xiaoyu_88",
                     "今天和 一起去看了第一场春雨，来得比往年都早，大家出门…"}) {
        EXPECT_TRUE(fits_mentioning(listed)) << listed;
    }
    for (const QString& listed :
         QStringList{"今天和 一起去看了第一场春雨，来得比往年都早，大家出门记得带伞 #天气",
                     "今天和 一起去看了第一场春雨，来得比往年都早，大家出门记得带伞 @小雨 @小风 #天气",
                     "今天一起去看了第一场春雨，来得比往年都早，大家出门记得带伞 @小雨 #天气"}) {
        EXPECT_FALSE(fits_mentioning(listed)) << listed;
    }
    // Short captions of one series: the listed one is nobody else's.
    EXPECT_TRUE(listed_title_fits_post("视频1", "视频1", "视频1", "a.mp4"));
    EXPECT_FALSE(listed_title_fits_post("视频10", "视频1", "视频1", "a.mp4"));
    EXPECT_TRUE(listed_title_fits_post(UNTITLED_WORK, "", "", "a.mp4"));
    EXPECT_FALSE(listed_title_fits_post("视频1", "", "", "a.mp4"));
}

TEST(FailureReport, PicksTheStageByTheFirstMatchingRule) {
    const QString cases[][3] = {
        {"文案@好友匹配失败：上传", "填写文案和话题", "完整抖音号"},
        {"封面设置失败，已保留当前任务并暂停账号", "封面设置", "账号后续行已暂停"},
        {"AI推荐封面操作超时", "封面设置", "自定义封面图片存在"},
        {"封面设置操作超时，已安全停止本条任务", "发布步骤超时", "没有影响其他任务"},
        {"发布提交失败：验证码", "抖音安全验证", "人工完成"},
        {"发布结果核验失败：上传", "发布页校验", "没有重复点击"},
        {"Upload 登录", "素材上传", "视频路径"},
        {"连接已断开", "浏览器连接", "浏览器窗口"},
        {"", "团购挂载", "修正任务表"},
    };
    for (const auto& [detail, stage, advice] : cases) {
        const FailureReport report = explain_publish_failure(detail, " 团购 ");
        EXPECT_EQ(report.stage, stage);
        EXPECT_THAT(report.advice, HasText(advice));
    }
    EXPECT_TRUE(browser_connection_lost("Error: Target Closed"));
    EXPECT_FALSE(browser_connection_lost("连接已断开"));
}

TEST(FailureReport, AnUnconfirmedSubmissionSaysWhatBecameOfTheFile) {
    const FailureReport kept =
        build_submission_failure_report({{PageKind::ManagePage}, true, 5 << 20}, "旧作", "/a.mp4");
    EXPECT_EQ(kept.stage, "平台提交未落库");
    EXPECT_THAT(kept.reason, AllOf(HasText("本地缓存完整（5.0 MB）；"), HasText("“旧作”")));
    EXPECT_THAT(kept.advice, HasText("；失败视频缓存已保留：/a.mp4。"));
    EXPECT_EQ(
        build_submission_failure_report({}, "", "").reason,
        "本地缓存文件缺失或为空；发布动作后页面状态无法识别，连续两次复核没有发现新作品；当前最新作品为“无法识别”。");
}

}  // namespace vantelo::test
