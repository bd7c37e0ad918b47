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

// The ways in which the page changes by itself what a step has set, with the field that the read-back names and what it
// finds when the page changes it every time.
struct PageChange {
    QString change;
    QString field;
    QString sentence;
};
const PageChange PAGE_CHANGES[] = {
    {"caption", "作品描述", "作品描述的文字与任务不一致（页面为“"},
    {"topic", "作品描述", "话题与任务不一致（页面为 #美食 #热门挑战，任务为 #美食 #探店）"},
    {"mention", "作品描述",
     "@LiSi_88 没有作为账号“李四”的标记留在作品描述中（已重新设置一次）；作品描述多出账号标记 @张三三"},
    {"mention_id", "作品描述", "@LiSi_88 的标记带有另一个候选账号的标识"},
    {"location", "位置", "页面没有显示已挂载的位置“老街面馆”"},
    // The site refuses to save the cover a moment after "完成", and the earlier cover is back.
    {"cover", "封面", "封面设置完成后页面提示“封面保存失败，请稍后重试”"},
};

struct PageChanges : LiveManners {
    // `times`: how often the page makes its change; 0 for every time.
    void let_page_change(const PageChange& change, int times) {
        Json switches = every_manner("at_once");
        if (change.change == "cover") {
            switches["cover_refused"] = true;
        } else {
            switches["changes_after_idle"] = change.change;
            switches["idle_ms"] = change.change == "location" ? 60 : 250;
        }
        if (times > 0) switches["changes_times"] = times;
        set_page_switches(switches);
        on_log = [this, cover = change.change == "cover", times, refused = 0](const QString& line) mutable {
            if (cover && line.contains("自定义封面已设置完成") && (times == 0 || refused++ < times)) {
                page.run(browser::Script("() => refuseCoverNow()"));
            }
        };
    }
};

TEST_P(PageChanges, AFieldThatThePageChangedOnceIsSetAgainAndPostedAsWritten) {
    for (const PageChange& change : PAGE_CHANGES) {
        SCOPED_TRACE(change.change.toStdString());
        let_page_change(change, 1);
        const int before = clicks();
        ASSERT_EQ(publish(full_row(change.change + ".mp4")).detail, "") << logged();
        ASSERT_EQ(clicks(), before + 1);
        const Json form = published_form();
        EXPECT_EQ(to_text(form["text"]), "周末打卡\n一起\n@李四\n#美食\n#探店");
        EXPECT_THAT(to_texts(form["mentions"]), ElementsAre("LiSi_88"));
        EXPECT_EQ(form["anchor"]["poi_id"], "9004");
        EXPECT_EQ(to_text(form["vertical_cover"]["sha256"]), platform::sha256_of_file(files.path("竖.png")));
        EXPECT_THAT(logged(), HasText(fmt("发布前复核发现{}已被页面改动，正在重新设置一次", change.field)));
    }
}

TEST_P(PageChanges, AFieldThatThePageChangesAgainFailsTheRowBeforeTheClickAndIsNamed) {
    for (const PageChange& change : PAGE_CHANGES) {
        SCOPED_TRACE(change.change.toStdString());
        let_page_change(change, 0);
        const int before = clicks();
        const QString detail = publish(full_row(change.change + ".mp4")).detail;
        EXPECT_TRUE(detail.startsWith("发布前复核未通过：") && detail.endsWith("本条不会点击发布")) << detail;
        EXPECT_THAT(detail, HasText(change.sentence));
        EXPECT_THAT(detail, HasText("（已重新设置一次）")) << logged();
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
RUN_IN_EACH_DIALECT(PageChanges);

}  // namespace
}  // namespace vantelo::test
