// The routines against a page with a live site's manners, judged by what the centre was sent.
#include "base/text.h"
#include "platform/digest.h"
#include "support/checks.h"
#include "support/creator_page/dialects.h"

namespace vantelo::test {
namespace {

using namespace creator_page;

struct LiveManners : InEachDialect {
    TaskRow full_row(const QString& name = "探店.mp4") const {
        TaskRow row = video_row(name);
        row.set(TaskColumn::Caption, "周末打卡\n@LiSi_88 一起");
        row.set(TaskColumn::Topic, "#美食 ＃探店");
        row.set(TaskColumn::VerticalCover, picture("竖.png"));
        mount_place(row);
        return row;
    }

    Json every_manner(const QString& topic_list) const {
        return {{"rebuilds_editor", true},
                {"topic_suggestions", topic_list},
                {"popular_id_nickname", true},
                {"nearby_first", true},
                {"stale_anchor_area", true}};
    }
};

TEST_P(LiveManners, WithEveryMannerAtOnceTheRowIsPostedExactlyAsWritten) {
    for (const QString topic_list : {"at_once", "late"}) {
        SCOPED_TRACE(topic_list);
        set_page_switches(every_manner(topic_list));
        const TaskRow row = full_row(topic_list + ".mp4");
        ASSERT_EQ(publish(row).detail, "") << logged();
        const Json form = published_form();
        EXPECT_EQ(to_text(form["text"]), "周末打卡\n一起\n@李四\n#美食\n#探店");
        EXPECT_THAT(to_texts(form["topics"]), ElementsAre("美食", "探店"));
        EXPECT_THAT(to_texts(form["mentions"]), ElementsAre("LiSi_88"));
        EXPECT_EQ(form["anchor"]["poi_id"], "9004");
        EXPECT_EQ(to_text(form["vertical_cover"]["sha256"]), platform::sha256_of_file(files.path("竖.png")));
        EXPECT_THAT(logged(), HasText("发布前复核通过"));
    }
    EXPECT_EQ(clicks(), 2);

    // The read-back finds a place that the merchandise sheet attached as well.
    TaskRow merchandise = full_row("带货.mp4");
    merchandise.set(TaskColumn::PositionMode, "带货模式");
    ASSERT_EQ(publish(merchandise).detail, "") << logged();
    EXPECT_EQ(published_form()["anchor"]["mode"], "带货模式");
}

TEST_P(LiveManners, AnImageRowKeepsItsTopicsAgainstAnOpenSuggestionList) {
    set_page_switches(every_manner("at_once"));
    TaskRow row = image_row();
    row.set(TaskColumn::Caption, "第一行\n第二行");
    row.set(TaskColumn::Topic, "#甜品 咖啡");
    ASSERT_EQ(publish(row).detail, "") << logged();
    EXPECT_EQ(to_text(published_form()["text"]), "第一行\n第二行#甜品\n#咖啡");
    EXPECT_THAT(to_texts(published_form()["topics"]), ElementsAre("甜品", "咖啡"));
}

TEST_P(LiveManners, WhatThePageChangedBeforeTheClickFailsTheRowAndNamesTheDifference) {
    const std::pair<QString, QString> cases[] = {
        {"caption", "作品描述的文字与任务不一致（页面为“一起”，任务为“周末打卡 一起”）"},
        {"topic", "话题与任务不一致（页面为 #美食 #热门挑战，任务为 #美食 #探店）"},
        {"mention", "@LiSi_88 没有作为账号“李四”的标记留在作品描述中；作品描述多出账号标记 @张三三"},
        {"mention_id", "@LiSi_88 的标记带有另一个候选账号的标识"},
        {"location", "页面没有显示已挂载的位置“老街面馆”"},
    };
    for (const auto& [change, sentence] : cases) {
        SCOPED_TRACE(change);
        Json switches = every_manner("at_once");
        switches["changes_after_idle"] = change;
        switches["idle_ms"] = change == "location" ? 60 : 250;
        set_page_switches(switches);
        const int before = clicks();
        const QString detail = publish(full_row(change + ".mp4")).detail;
        EXPECT_TRUE(detail.startsWith("发布前复核未通过：") && detail.endsWith("本条不会点击发布")) << detail;
        EXPECT_THAT(detail, HasText(sentence));
        EXPECT_EQ(clicks(), before);
    }
}

TEST_P(LiveManners, ThePlacesNearbyAreNeverRankedAsTheAnswer) {
    set_page_switches({{"nearby_first", true}});
    TaskRow row = video_row();
    row.set(TaskColumn::MountType, "位置");
    row.set(TaskColumn::MountValue, "老街面馆");
    ASSERT_EQ(publish(row).detail, "") << logged();
    // The account's city answers with its own place of that name, not the one near the computer.
    EXPECT_EQ(published_form()["anchor"]["poi_id"], "9001");
}

TEST_P(LiveManners, AnUploadOfSeveralMinutesDoesNotHoldTheAccount) {
    set_page_switches({{"upload_ms", 4000}});
    // Each wait of the cover's processing stands for many seconds of a slow network.
    on_log = [&](const QString& line) {
        if (line.contains("竖封面已选择")) clock.leap_on_each_wait(15s);
        if (line.contains("竖封面处理完成")) clock.leap_on_each_wait(0s);
    };
    TaskRow row = video_row();
    row.set(TaskColumn::VerticalCover, picture("竖.png"));
    ASSERT_EQ(publish(row).detail, "") << logged();
    EXPECT_THAT(logged(), HasText("竖封面等待视频上传完成后才能生成画面"));
    EXPECT_EQ(to_text(published_form()["vertical_cover"]["sha256"]), platform::sha256_of_file(files.path("竖.png")));
}

RUN_IN_EACH_DIALECT(LiveManners);

}  // namespace
}  // namespace vantelo::test
