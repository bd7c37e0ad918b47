// The last look before the publish click and the outcome after it, against pages that change what was set, in each
// markup of the stand-in, judged by what the centre was sent.
#include "base/text.h"
#include "platform/digest.h"
#include "support/checks.h"
#include "support/creator_page/dialects.h"

namespace vantelo::test {
namespace {

using namespace creator_page;

struct PostReadBack : InEachDialect {
    QString sent(const char* key) const { return to_text(member(published_form(), key)); }
};

TEST_P(PostReadBack, AFullRowIsPostedAsWrittenWhereThePageEmptiedItsOptionsOnceAndChoseItsOwnPlace) {
    set_page_switches({{"clears_on_processed", true}, {"place_prefilled", "人民广场"}});
    const TaskRow row = every_field_row();
    ASSERT_EQ(publish(row).detail, "") << logged();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(sent("text"), "周末[微笑]打卡\n@张三\n#美食\n#探店");
    EXPECT_THAT(to_texts(published_form()["mentions"]), ElementsAre("zhangsan"));
    EXPECT_EQ(to_text(published_form()["vertical_cover"]["sha256"]), platform::sha256_of_file(files.path("竖.png")));
    EXPECT_EQ(published_form()["anchor"]["poi_id"], "9004");
    EXPECT_EQ(sent("schedule"), "2027-03-01 10:01");
    EXPECT_EQ(sent("collection"), "探店合集");
    EXPECT_EQ(sent("declaration"), "内容由AI生成");
    EXPECT_TRUE(sent("music").startsWith("夏天 ")) << sent("music");
    EXPECT_EQ(sent("star_task"), "任务8801");
    for (const char* field : {"定时发布时间", "合集", "自主声明"}) {
        EXPECT_THAT(log, testing::Contains(fmt("发布前复核发现{}已被页面改动，正在重新设置一次", field)));
    }
}

TEST_P(PostReadBack, AFieldThatThePageChangesAgainFailsTheRowBeforeTheClickAndIsNamed) {
    const struct {
        Json switches;
        bool cover;
        QString sentence;
    } cases[] = {
        {{{"time_step", 5}},
         false,
         "定时发布时间与任务不一致（页面为“2027-03-01 10:00”，任务为“2027-03-01 10:01”）（已重新设置一次）"},
        // The refusal comes once the cover step has seen the new thumbnail.
        {{{"cover_refused", true}}, true, "封面设置完成后页面提示“封面保存失败，请稍后重试”"},
    };
    for (const auto& [switches, cover, sentence] : cases) {
        SCOPED_TRACE(sentence.toStdString());
        set_page_switches(switches);
        TaskRow row = video_row(random_hex_id() + ".mp4");
        if (cover)
            row.set(TaskColumn::VerticalCover, picture("竖.png"));
        else
            row.set(TaskColumn::PublishTime, "2027-03-01 10:01");
        on_log = [&](const QString& line) {
            if (line.contains("自定义封面已设置完成")) page.run(browser::Script("() => refuseCoverNow()"));
        };
        const QString detail = publish(row).detail;
        EXPECT_TRUE(detail.startsWith("发布前复核未通过：") && detail.endsWith("本条不会点击发布")) << detail;
        EXPECT_THAT(detail, HasText(sentence));
        EXPECT_EQ(clicks(), 0);
    }
}

// The page forgets a choice a moment after it was made: once, or every time.
TEST_P(PostReadBack, AChoiceThatThePageForgetsIsMadeAgainOnceAndNamedWhenItIsForgottenAgain) {
    const struct {
        const char* key;
        const char* field;
        // What the read-back finds once the page has forgotten it again.
        const char* found;
    } choices[] = {{"music", "音乐", "页面没有显示已选择的音乐“夏天 "},
                   {"star_task", "星图任务", "页面没有显示已选择的星图任务“任务8801”"},
                   {"collection", "合集", "合集与任务不一致（页面为“请选择合集”，任务为“探店合集”）"},
                   {"declaration", "自主声明", "自主声明与任务不一致（页面为“请选择自主声明”，任务为“内容由AI生成”）"}};
    for (const auto& [key, field, found] : choices) {
        SCOPED_TRACE(key);
        TaskRow row = every_field_row(random_hex_id() + ".mp4");

        set_page_switches({{"drops_choice", key}, {"changes_times", 1}});
        ASSERT_EQ(publish(row).detail, "") << logged();
        EXPECT_TRUE(sent("music").startsWith("夏天 ")) << sent("music");
        EXPECT_EQ(sent("star_task"), "任务8801");
        EXPECT_EQ(sent("collection"), "探店合集");
        EXPECT_EQ(sent("declaration"), "内容由AI生成");
        EXPECT_THAT(log, testing::Contains(fmt("发布前复核发现{}已被页面改动，正在重新设置一次", field)));

        const int before = clicks();
        set_page_switches({{"drops_choice", key}});
        row.set(TaskColumn::Media, video_row(random_hex_id() + ".mp4").media());
        const QString detail = publish(row).detail;
        EXPECT_THAT(detail, HasText(found));
        EXPECT_THAT(detail, HasText("（已重新设置一次）"));
        EXPECT_EQ(clicks(), before);
    }
}

TEST_P(PostReadBack, ACardOfTheNewWorkIsNoPostUntilTheSiteHoldsIt) {
    set_page_switches({{"optimistic_works", true}, {"refuses_post", "作品描述含有违规内容"}});
    EXPECT_EQ(publish(video_row()).detail, "发布页校验失败：新作品显示“发布失败”：作品描述含有违规内容");
    ASSERT_EQ(clicks(), 1);
    EXPECT_FALSE(is_truthy(centre.events("publish_click").back()["listed"]));
    EXPECT_TRUE(adapter.current_media_publish_clicked());

    set_page_switches({{"optimistic_works", true}, {"answer_ms", 1500}});
    ASSERT_EQ(publish(video_row("慢.mp4")).detail, "") << logged();
    EXPECT_EQ(clicks(), 2);
    EXPECT_TRUE(is_truthy(centre.events("publish_click").back()["listed"]));
}

RUN_IN_EACH_DIALECT(PostReadBack);

}  // namespace
}  // namespace vantelo::test
