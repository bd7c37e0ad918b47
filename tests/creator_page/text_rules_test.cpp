#include "creator_page/own_text.h"
#include "creator_page/step_context.h"
#include "creator_page/steps/mention_text.h"
#include "creator_page/steps/post_readback.h"
#include "creator_page/submit_guard.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

using namespace creator_page;

TEST(Mentions, AreCutOutOfTheCaption) {
    const std::tuple<QString, QStringList, QString> cases[] = {
        {"你好@张三，今天", {"张三"}, "你好，今天"},
        {"看看@@abc", {}, "看看@@abc"},
        {"abc@def#话题", {"def"}, "abc#话题"},
        {"@a 和 @a  \n走", {"a", "a"}, "和 \n走"},
    };
    for (const auto& [caption, names, copy] : cases) {
        EXPECT_EQ(caption_mentions(caption), names);
        EXPECT_EQ(plain_copy(caption), copy);
    }
}

TEST(ReadBack, NamesWhatTheEditorHoldsOtherwiseThanTheRow) {
    PostRecord video{.caption = "今天#开心 @张三",
                     .topics = {"美食"},
                     .mentions = {{"张三", "张三", "zhangsan", {"u_71001"}, {"u_71002", "zhangsan33", "2"}}}};
    const CaptionReading::Token token{"@张三", {"zhangsan"}};
    const struct {
        PostRecord post;
        CaptionReading reading;
        QStringList differences;
    } cases[] = {
        {video, {"今天#开心\n@张三\u00a0\n#美食 \n", {token}}, {}},
        {video,
         {"今天#开心\n@张三\n#美食", {}},
         {"作品描述的文字与任务不一致（页面为“今天 @张三”，任务为“今天”）",
          "@张三 没有作为账号“张三”的标记留在作品描述中"}},
        // A value of unknown meaning, such as the site's own user id, says nothing against the token.
        {video, {"今天#开心\n@张三\n#美食", {{"@张三", {"u_73920118", "2"}}}}, {}},
        // What only another candidate of the list carried shows another account behind the same nickname.
        {video,
         {"今天#开心\n@张三\n#美食", {{"@张三", {"u_71002"}}}},
         {"@张三 的标记带有另一个候选账号的标识“u_71002”，不是所选的“张三”"}},
        {video,
         {"今天#开心\n@张三三\n#美食", {{"@张三三", {"zhangsan33"}}}},
         {"@张三 没有作为账号“张三”的标记留在作品描述中", "作品描述多出账号标记 @张三三"}},
        {video,
         {"今天#开心\n@张三\n#美食推荐", {token}},
         {"话题与任务不一致（页面为 #开心 #美食推荐，任务为 #开心 #美食）"}},
        {{.image = true, .caption = "周末 @张三", .topics = {"2027"}}, {"周末 @张三#2027", {}}, {}},
    };
    for (const auto& [post, reading, differences] : cases) EXPECT_EQ(caption_differences(post, reading), differences);
}

TEST(Topics, KeepTheirOwnWordWithoutADoubledHash) {
    EXPECT_EQ(bare_topic("#探店"), "探店");
    EXPECT_EQ(bare_topic("＃#美食"), "美食");
    EXPECT_EQ(topics_in("去#老街 吃面\n#美食 ＃探店#夜宵 @张三"), QStringList({"老街", "美食", "探店", "夜宵"}));
}

TEST(Mentions, OnlyAnExactCandidateScores) {
    EXPECT_EQ(mention_candidate_score("ABC_1", "小王\n抖音号：abc_1"), 1000);
    EXPECT_EQ(mention_candidate_score("张三", "@张三\n抖音号: z3\n粉丝 9"), 800);
    EXPECT_EQ(mention_candidate_score("张三", "张三三\n抖音号：z33"), 0);
    EXPECT_EQ(mention_candidate_score("张三", "张三\n抖音号：a\n李四\n抖音号：b"), 0);
    EXPECT_EQ(mention_candidate_display_name("z3", "@张三 粉丝 9 抖音号：z3"), "张三");
}

TEST(Mentions, TheTypedQueryAloneProvesNothing) {
    const MentionCommitState typed{.mention_text_count = 1, .literal_query_visible = true};
    EXPECT_FALSE(mention_commit_is_new({}, typed, "abc"));
    EXPECT_FALSE(mention_commit_is_new({}, typed, "张三"));
    EXPECT_TRUE(mention_commit_is_new({}, {.mention_text_count = 1}, "abc"));
    EXPECT_TRUE(mention_commit_is_new({}, {.semantic_count = 1}, "张三"));
}

TEST(OwnText, LeavesTheSitesSentencesAlone) {
    OwnText own;
    own.add("验证码 @z3", "扫码登录");
    own.add("三分钟教会你在电脑上完成安全验证的全部步骤", {});
    const std::pair<QString, QString> cases[] = {
        {"验证码", ""},
        {"验证码\u200b @张三 #扫码登录", ""},
        {"三分钟教会你在电脑上完成安全验证...", ""},
        {"预览 三分钟教会你在电脑上完成安全验证的全部步骤", "预览"},
        {"请输入 验证码", "请输入 验证码"},
        {"扫码登录", "扫码登录"},
    };
    for (const auto& [shown, left] : cases) EXPECT_EQ(own.removed_from(shown), left);
}

TEST(SubmitGuard, KnowsMediaByItsDigestOrElseByItsPath) {
    SubmitGuard guard;
    EXPECT_TRUE(guard.claim_publish_click("/素材/a.mp4"));
    guard.set_current_media_identity("/素材/x/../a.mp4");
    EXPECT_FALSE(guard.claim_publish_click({}));

    guard.set_current_media_identity("/素材/b.mp4", " AB12 ");
    EXPECT_FALSE(guard.current_media_publish_clicked());
    EXPECT_TRUE(guard.claim_publish_click({}));
    guard.set_current_media_identity("/素材/b 副本.mp4", "ab12");
    EXPECT_FALSE(guard.claim_publish_click({}));
}

TEST(SubmitGuard, AClickWhoseRecordFailedIsNotUsedUpAndARecordedOneIsNeverGivenBack) {
    SubmitGuard guard;
    int recorded = 0;
    bool disk_full = true;
    guard.set_click_recorder([&] {
        if (disk_full) throw StepFailure("无法写入");
        ++recorded;
    });
    guard.set_current_media_identity("/素材/a.mp4", "ab12");
    EXPECT_THROW(guard.claim_publish_click({}), StepFailure);
    EXPECT_FALSE(guard.current_media_publish_clicked());

    disk_full = false;
    EXPECT_TRUE(guard.claim_publish_click({}));
    EXPECT_TRUE(guard.current_media_publish_clicked());
    EXPECT_FALSE(guard.claim_publish_click({}));
    EXPECT_EQ(recorded, 1);
}

}  // namespace
}  // namespace vantelo::test
