#include "base/text.h"
#include "platform/digest.h"
#include "support/checks.h"
#include "support/creator_page/publishing_fixture.h"

namespace vantelo::test {
namespace {

using namespace creator_page;
using Status = RoutineResult::Status;

struct Routines : testing::Test, PublishingFixture {
    QString sent(const char* key) const { return to_text(member(published_form(), key)); }
    QString digest_of(const char* key) const { return to_text(member(member(published_form(), key), "sha256")); }

    // Everything that both upload pages offer besides the anchor.
    void ask_for_everything(TaskRow& row) {
        row.set(TaskColumn::VerticalCover, picture("竖.png"));
        row.set(TaskColumn::HorizontalCover, picture("横.png"));
        row.set(TaskColumn::Music, "晴天");
        row.set_cell(TaskColumn::StarTask, qint64{7301});
        row.set(TaskColumn::PublishTime, "2027-03-01 09:31");
        settings.collection_enabled = true;
        settings.collection_name = " 探店合集 ";
        settings.declaration = "内容由AI生成";
        set_page_switches({{"music_count", 1}});
    }

    void expect_everything() const {
        EXPECT_EQ(digest_of("vertical_cover"), platform::sha256_of_file(files.path("竖.png")));
        EXPECT_EQ(digest_of("horizontal_cover"), platform::sha256_of_file(files.path("横.png")));
        EXPECT_EQ(sent("music"), "晴天 1");
        EXPECT_EQ(sent("star_task"), "7301");
        EXPECT_EQ(sent("collection"), "探店合集");
        EXPECT_EQ(sent("declaration"), "内容由AI生成");
        EXPECT_EQ(sent("schedule"), "2027-03-01 09:31");
        EXPECT_EQ(clicks(), 1);
    }
};

TEST_F(Routines, AFullVideoRowArrivesExactlyAndIsClickedOnlyOnce) {
    TaskRow row = video_row();
    ask_for_everything(row);
    row.set(TaskColumn::Caption, "你好@张三，今天 @lisi_88 同去");
    row.set(TaskColumn::Topic, "美食　 探店");

    ASSERT_EQ(publish(row).detail, "") << logged();
    expect_everything();
    EXPECT_EQ(to_text(published_form()["media"][0]["sha256"]), platform::sha256_of_file(row.media()));
    EXPECT_EQ(sent("text"), "你好，今天 同去\n@张三\n@李四\n#美食\n#探店");
    EXPECT_THAT(to_texts(published_form()["mentions"]), ElementsAre("zhangsan", "LiSi_88"));
    EXPECT_THAT(logged(), HasText("文案和话题已填写：文案 20 字，话题 2 个"));
    EXPECT_EQ(adapter.current_publish_stage(), "发布结果确认");
    EXPECT_EQ(adapter.capture_submission_evidence(page, row.media()).page.kind, PageKind::ManagePage);

    TaskRow again;
    again.set(TaskColumn::Media, row.media());
    settings = {};
    EXPECT_THAT(publish(again).detail, HasText("发布提交已拦截：本账号会话中该素材已经点击过发布"));
    EXPECT_EQ(clicks(), 1);
}

TEST_F(Routines, AFullImageRowArrivesWithItsImagesInOrder) {
    TaskRow row = image_row({"b.PNG", "a.jpg", "10.jpg", "2.jpg", "notes.txt", "c.jpg/inner.jpg"});
    ask_for_everything(row);
    row.set(TaskColumn::Caption, "周末 @张三\n");
    row.set_cell(TaskColumn::Topic, qint64{2027});

    ASSERT_EQ(publish(row).detail, "") << logged();
    expect_everything();
    QStringList names;
    const Json form = published_form();
    for (const Json& file : form["media"]) names.append(to_text(file["name"]));
    EXPECT_THAT(names, ElementsAre("10.jpg", "2.jpg", "a.jpg", "b.PNG"));
    EXPECT_EQ(sent("text"), "周末 @张三#2027");
    EXPECT_THAT(logged(), HasText("图片素材校验通过：4 张"));
}

}  // namespace
}  // namespace vantelo::test
