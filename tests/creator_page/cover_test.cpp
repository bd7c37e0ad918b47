#include "base/text.h"
#include "creator_page/steps/cover_probes.h"
#include "store/rules/failure_report.h"
#include "support/checks.h"
#include "support/creator_page/dialects.h"

namespace vantelo::test {
namespace {

using namespace creator_page;

struct Covers : InEachDialect {
    TaskRow row_with(TaskColumn cover) const {
        TaskRow row = video_row(random_hex_id() + ".mp4");
        row.set(cover, picture("封面.png"));
        return row;
    }

    void leap_after(const QString& part) {
        clock.leap_on_each_wait(0s);
        on_log = [=, this](const QString& line) {
            if (line.contains(part)) clock.leap_on_each_wait(10s);
        };
    }
};

TEST_P(Covers, TheSitesOwnCoversAreConfirmed) {
    settings.cover_strategy = "AI推荐封面";
    ASSERT_EQ(publish(video_row("1.mp4")).detail, "");
    EXPECT_EQ(published_form()["vertical_cover"], "ai");

    settings.cover_strategy = COVER_STRATEGY_DEFAULT;
    set_page_switches({{"cover", "ai_pending"}});
    ASSERT_EQ(publish(video_row("2.mp4")).detail, "");
    EXPECT_EQ(published_form()["vertical_cover"], "default");
}

TEST_P(Covers, AnEditorMayCloseByItselfOnlyAfterTheLastImage) {
    set_page_switches({{"cover", "closes_itself"}});
    ASSERT_EQ(publish(row_with(TaskColumn::HorizontalCover)).detail, "");
    EXPECT_EQ(published_form()["horizontal_cover"]["name"], "封面.png");

    TaskRow both = row_with(TaskColumn::HorizontalCover);
    both.set(TaskColumn::VerticalCover, picture("竖.png"));
    EXPECT_EQ(publish(both).detail, "封面设置失败：竖封面处理期间封面编辑窗口意外关闭");
    both.set(TaskColumn::VerticalCover, picture("竖.bmp"));
    EXPECT_THAT(publish(both).detail, HasText("封面设置失败：竖封面图片不存在或格式不受支持"));
    EXPECT_EQ(clicks(), 1);
}

TEST_P(Covers, AStuckEditorHoldsTheAccountAndLeavesEvidence) {
    const std::tuple<QString, QString, QString> cases[] = {
        {"stays_busy", "仍在由抖音处理", "横封面慢网加载超过 300 秒，仍显示遮罩、骨架屏或处理中"},
        {"keeps_thumbnail", "第 1/3 次", "封面窗口已关闭，但发布页封面缩略图未确认更新"},
        {"never_closes", "第 1/3 次", "等待封面窗口关闭超过 120 秒；已确认点击“完成” 3 次"},
    };
    for (const auto& [cover, line, failure] : cases) {
        set_page_switches({{"cover", cover}});
        leap_after(line);
        const QString detail = publish(row_with(TaskColumn::HorizontalCover)).detail;
        EXPECT_THAT(detail, HasText(failure));
        EXPECT_TRUE(cover_failure_requires_account_hold(detail));

        const QString folder = COVER_FAILURE_EVIDENCE_DIRNAME + '/';
        const QStringList summaries = files.list(folder).filter(".json");
        ASSERT_FALSE(summaries.isEmpty()) << "no evidence after " << detail;
        const QString summary_name = summaries.back();
        EXPECT_TRUE(summary_name.contains(regex(R"(^\d{8}_\d{6}_\d{6}_小店_一号_第1行\.json$)"))) << summary_name;
        const Json summary = parse_json(files.read(folder + summary_name));
        EXPECT_EQ(to_text(summary["reason"]), detail);
        EXPECT_EQ(to_text(summary["page_url"]), centre.url("/creator-micro/content/post/video"));
        EXPECT_EQ(summary["cover_state"]["processing"], cover == "stays_busy");
        EXPECT_TRUE(files.read(folder + to_text(summary["screenshot"])).startsWith("\x89PNG"));
    }
    EXPECT_EQ(clicks(), 0);
}

TEST_P(Covers, TheProbeTellsWhyTheEditorIsNotReady) {
    const QString preview = "<canvas style='position:absolute;right:0;width:80px;height:80px'></canvas>";
    const QString finish = "<button>完成</button>";
    const std::pair<QString, QStringList> cases[] = {
        {preview + finish + "<span>生成中</span>", {}},
        {preview + finish + "<p>生成中</p>", {"loading_text"}},
        {preview + finish + "<span>加载生成中</span>", {"loading_text"}},
        {finish + "<canvas style='width:80px;height:80px'></canvas>", {"phone_preview_not_ready"}},
        {finish + "<div class='skeleton'>.</div><div class='loading'>" + preview + "</div>",
         {"mask_spinner_or_skeleton", "phone_preview_not_ready"}},
        {preview + finish + "<div style='position:absolute;inset:0'></div>", {"finish_blocked"}},
        {preview + finish + "<div style='opacity:0.3'>" + finish + "</div>", {"finish_blocked"}},
    };
    for (const auto& [content, reasons] : cases) {
        show_html(page,
                  "<div role='dialog' style='position:relative;width:900px'><p>上传封面</p>" + content + "</div>");
        EXPECT_EQ(cover_dialog_state(page).loading_reasons, reasons) << content;
    }
    show_html(page, "<p>上传封面</p>" + finish);
    EXPECT_THAT(cover_dialog_state(page).loading_reasons, ElementsAre("cover_dialog_structure_unrecognized"));
}

RUN_IN_EACH_DIALECT(Covers);

}  // namespace
}  // namespace vantelo::test
