#include "base/text.h"
#include "platform/digest.h"
#include "support/checks.h"
#include "support/creator_page/dialects.h"

namespace vantelo::test {
namespace {

using namespace creator_page;

struct Routines : InEachDialect {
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

TEST_P(Routines, AFullVideoRowArrivesExactlyAndIsClickedOnlyOnce) {
    TaskRow row = video_row();
    ask_for_everything(row);
    row.set(TaskColumn::Caption, "你好@张三，今天 @lisi_88 同去");
    row.set(TaskColumn::Topic, "美食　 探店");
    row.set(TaskColumn::MountType, " 位置 ");
    row.set(TaskColumn::MountValue, "POI({9004}{老街面馆})");
    row.poi_city = "杭州市";
    row.poi_city_code = "330100";
    row.poi_address = "西湖区文三路8号";

    ASSERT_EQ(publish(row).detail, "") << logged();
    expect_everything();
    EXPECT_EQ(to_text(published_form()["media"][0]["sha256"]), platform::sha256_of_file(row.media()));
    EXPECT_EQ(published_form()["anchor"]["poi_id"], "9004");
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

TEST_P(Routines, AFullImageRowArrivesWithItsImagesInOrder) {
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

TaskRow with_anchor(TaskRow row, const QString& type, const QString& value) {
    row.set(TaskColumn::MountType, type);
    row.set(TaskColumn::MountValue, value);
    row.set(TaskColumn::ProductName, "保温杯");
    return row;
}

TEST_P(Routines, BothRoutinesFillTheCart) {
    for (const TaskRow& row : {video_row(), image_row()}) {
        ASSERT_EQ(publish(with_anchor(row, "购物车 ", "https://shop.invalid/1?a='b'")).detail, "");
        EXPECT_EQ(published_form()["cart"], (Json{{"link", "https://shop.invalid/1?a='b'"}, {"product", "保温杯"}}));
    }
}

TEST_P(Routines, TheMiniProgramGetsTheTitleOrElseTheValue) {
    ASSERT_EQ(publish(with_anchor(image_row(), " 小程序", "点餐链接")).detail, "");
    EXPECT_EQ(sent("mini_program"), "点餐链接");

    TaskRow titled = with_anchor(video_row(), "小程序", "点餐链接");
    titled.set(TaskColumn::GroupbuyTitle, "点餐助手");
    ASSERT_EQ(publish(titled).detail, "");
    EXPECT_EQ(sent("mini_program"), "点餐助手");
}

TEST_P(Routines, AnAnchorThatCannotBeSetFailsTheRow) {
    set_page_switches({{"mini_program_stuck", true}});
    EXPECT_THAT(publish(with_anchor(video_row(), "小程序", "点餐链接")).detail, HasText("小程序挂载失败"));
    EXPECT_EQ(files.read("运行日志.txt").count("error line:"), 3);

    const QString detail = publish(with_anchor(video_row(), "位值", "外滩")).detail;
    EXPECT_THAT(detail, AllOf(HasText("发布自动化异常（legacy_v214:"), HasText("没有找到可见的“位值”挂载入口")));
    EXPECT_THAT(QString(files.read("运行日志.txt")), HasText(detail));
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Routines, ACollectionThatCannotBeChosenFailsTheRow) {
    settings.collection_enabled = true;
    settings.collection_name = "探店";
    EXPECT_THAT(publish(video_row()).detail,
                HasText("合集设置失败：当前账号没有合集“探店”；可选合集：探店合集（旧）、探店合集"));
    set_page_switches({{"collection_stuck", true}});
    EXPECT_THAT(publish(video_row()).detail, HasText("合集设置失败：合集下拉列表连续 4 次没有打开"));
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Routines, RandomMusicComesFromAShortListAndAnEmptyTimeMeansNow) {
    TaskRow row = video_row();
    row.set(TaskColumn::Music, "RANDOM");
    row.set(TaskColumn::PublishTime, "");
    set_page_switches({{"music_count", 2}, {"no_declaration", true}});
    ASSERT_EQ(publish(row).detail, "");
    EXPECT_THAT(sent("music"), testing::AnyOf("热门 1", "热门 2"));
    EXPECT_EQ(sent("schedule"), "");
}

TEST_P(Routines, AMentionWithoutATokenOfItsOwnFailsTheRow) {
    on_log = [&](const QString& line) { clock.leap_on_each_wait(line.contains("仍在加载") ? 2s : 0s); };
    TaskRow row = video_row();
    row.set(TaskColumn::Caption, "@张 @李四");
    EXPECT_THAT(publish(row).detail, HasText("文案@好友匹配失败：张；"));
    EXPECT_THAT(logged(), HasText("没有抖音号或昵称完全等于 张 的候选"));
    EXPECT_THAT(page.body_text(), Not(HasText("李四")));
    EXPECT_EQ(adapter.current_publish_stage(), "填写文案和话题");

    set_page_switches({{"dead_mentions_from", 2}});
    row.set(TaskColumn::Caption, "@张三 @张三");
    EXPECT_THAT(publish(row).detail, HasText("文案@好友匹配失败：张三；"));
    EXPECT_THAT(log, testing::Contains("已选择抖音@好友候选：张三"));
    EXPECT_EQ(clicks(), 0);

    adapter.configure_for_row(row);
    EXPECT_EQ(adapter.current_publish_stage(), "");
}

TEST_P(Routines, BadMediaIsRefusedBeforeAnyUpload) {
    const std::pair<QString, QString> cases[] = {
        {files.path("无.mp4"), "素材上传失败：本地视频不存在：{}"},
        {files.write("空.mp4", {}), "素材上传失败：本地视频为空：{}"},
        {files.path("无.png"), "图片素材不存在或格式不受支持：{}"},
        {files.write("空.JPG", {}), "图片素材为空：已识别 1 张图片，但文件总大小为 0：{}"},
    };
    for (const auto& [path, text] : cases) {
        TaskRow row;
        row.set(TaskColumn::Media, path);
        EXPECT_EQ(publish(row).detail, fmt(text, path));
        EXPECT_EQ(adapter.capture_submission_evidence(page, path).local_exists, text.contains("为空"));
    }
    EXPECT_TRUE(centre.events("upload").empty());
    EXPECT_EQ(clicks(), 0);
}

RUN_IN_EACH_DIALECT(Routines);

}  // namespace
}  // namespace vantelo::test
