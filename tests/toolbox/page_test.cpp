#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>

#include "base/text.h"
#include "platform/process_table.h"
#include "support/checks.h"
#include "support/shell/fake_prompts.h"
#include "support/temp_dir.h"
#include "support/toolbox/clips.h"
#include "support/widgets.h"
#include "toolbox/ui/parameter_forms.h"
#include "toolbox/ui/toolbox_page.h"

namespace vantelo::test {
namespace {

struct ToolboxPage : testing::Test {
    void open(const QString& tool, const QStringList& files, const QString& ffmpeg_path = {}) {
        page.emplace(prompts, system_clock(), ffmpeg_path);
        page->resize(1500, 940);
        page->show();
        press(*page, "进入" + tool + "  →");
        prompts.answers = files;
        press(*page, "＋ 添加视频");
    }

    // A precise split that takes many seconds; returns once it is writing.
    void start_long_run() {
        open("视频分割", {make_video(folder.path("long.mp4"), 240, "640x480"), make_video(folder.path("next.mp4"), 1)});
        shown_field<QComboBox>(*page, "精度方式").setCurrentIndex(1);
        press(*page, "开始处理");
        ASSERT_TRUE(eventually([&] { return output_size() > 0; }));
    }

    qint64 output_size() const {
        qint64 size = 0;
        const auto everything = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
        for (QDirIterator files(folder.path("工具箱输出"), everything, QDirIterator::Subdirectories);
             files.hasNext();) {
            if (const QFileInfo file(files.next()); file.isFile()) size += file.size();
        }
        return size;
    }

    bool logs(const QString& text) const {
        return eventually([&] { return page->findChild<QPlainTextEdit*>()->toPlainText().contains(text); });
    }

    QString state(int row) const { return page->findChild<QTableWidget*>()->item(row, 3)->text(); }

    void expect_nothing_left() const {
        EXPECT_THAT(platform::descendants_of(platform::current_process_id()), testing::IsEmpty());
        EXPECT_EQ(folder.list("工具箱输出"), QStringList());
    }

    TempDir folder;
    FakePrompts prompts;
    std::optional<toolbox::MediaToolboxPrototype> page;
};

// The parts of a form lower than their content needs, lying over another or cut off by the form's end, as "name:
// what".
QStringList squeezed_rows(const QWidget& form) {
    QStringList squeezed;
    QList<const QWidget*> shown;
    for (const QWidget* part : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (part->isVisible()) shown << part;
    }
    for (const QWidget* part : shown) {
        const auto* label = qobject_cast<const QLabel*>(part);
        const QString name = part->accessibleName().isEmpty() && label ? label->text() : part->accessibleName();
        const int needed = part->hasHeightForWidth() ? part->heightForWidth(part->width()) : part->sizeHint().height();
        if (part->height() < needed) squeezed << fmt("{}: needs {}, has {}", name, needed, part->height());
        if (part->geometry().bottom() >= form.height()) squeezed << name + ": cut off at the bottom";
        for (const QWidget* other : shown) {
            if (other != part && other->geometry().intersects(part->geometry())) squeezed << name + ": overlapped";
        }
    }
    return squeezed;
}

// The parts of a panel lower than they may be, or cut off by the panel's end, as "name: what".
QStringList cut_parts(const QWidget& panel) {
    QStringList cut;
    for (const QWidget* part : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!part->isVisible()) continue;
        const auto* label = qobject_cast<const QLabel*>(part);
        const QString name = label ? label->text() : part->metaObject()->className();
        const int least = part->hasHeightForWidth() ? part->heightForWidth(part->width())
                                                    : std::max(part->minimumSizeHint().height(), part->minimumHeight());
        if (part->height() < least) cut << fmt("{}: needs {}, has {}", name, least, part->height());
        if (part->geometry().bottom() > panel.contentsRect().bottom()) cut << name + ": cut off at the bottom";
    }
    return cut;
}

}  // namespace

TEST_F(ToolboxPage, AFileThatIsNoVideoFailsItsOwnRowAndTheListGoesOn) {
    const QString video = make_video(folder.path("好.mp4"), 2);
    open("视频转 GIF", {folder.write("坏.mp4", "text"), video, folder.path("./好.mp4"), folder.write("a.txt", "")});
    shown_field<QLineEdit>(*page, "开始时间").setText("nan");
    press(*page, "开始处理");
    EXPECT_EQ(prompts.last().text, "时间格式不正确：nan，请使用 00:00:00");

    shown_field<QLineEdit>(*page, "开始时间").setText("1");
    press(*page, "开始处理");
    ASSERT_TRUE(logs("全部任务结束：成功 1 个，失败 1 个。"));
    EXPECT_EQ(state(0), "失败：无法读取视频时长，文件可能损坏或格式不受支持");
    EXPECT_EQ(state(1), "处理完成");
    press(*page, "打开目录");
    EXPECT_EQ(prompts.opened, QStringList{folder.path("工具箱输出/好_视频转GIF")});
}

TEST_F(ToolboxPage, AMissingFfmpegIsOneSentence) {
    open("视频分割", {folder.write("a.mp4", "")}, folder.path("no-ffmpeg"));
    press(*page, "开始处理");
    EXPECT_TRUE(logs("媒体处理引擎启动失败：未找到设置中指定的 FFmpeg") && logs("成功 0 个，失败 1 个"));
    EXPECT_EQ(shown_field<QProgressBar>(*page, "总进度").text(), "已结束：成功 0 个，失败 1 个");
}

TEST_F(ToolboxPage, APauseStopsTheOutputAndAStopLeavesNothing) {
    start_long_run();
    const auto grows = [&](Seconds limit) {
        return eventually([&, size = output_size()] { return output_size() > size; }, limit);
    };
    press(*page, "暂停");
    grows(300ms);  // a write that was under way
    EXPECT_FALSE(grows(2s));
    press(*page, "继续");
    EXPECT_TRUE(grows(60s));

    press(*page, "暂停");
    press(*page, "停止");
    ASSERT_TRUE(logs("任务已停止：成功 0 个，失败 0 个。"));
    EXPECT_EQ(state(0) + state(1), "已停止等待处理");
    expect_nothing_left();
}

TEST_F(ToolboxPage, QuittingEndsTheRun) {
    start_long_run();
    page.reset();
    expect_nothing_left();
}

// A laptop's window of 1280 x 720 beside the expanded sidebar, in the program's own style: nothing is squeezed, and
// every tool shows its start button whole below its form without scrolling.
TEST(ToolboxForms, EachRowKeepsItsHeightInALaptopsWindow) {
    const ProgramStyle style;
    FakePrompts prompts;
    toolbox::MediaToolboxPrototype page(prompts, system_clock(), {});
    page.resize(1280 - 260 - 2 * 12, 720 - 2 * 12);
    page.show();
    for (const QString tool : {"视频分割", "视频转 GIF", "视频转图片"}) {
        press(page, "进入" + tool + "  →");
        QCoreApplication::processEvents();
        for (const auto* panel : page.findChildren<QFrame*>("card")) {
            if (panel->isVisible()) {
                EXPECT_THAT(cut_parts(*panel), testing::IsEmpty()) << tool;
            }
        }
        for (const auto* form : page.findChildren<toolbox::ParameterForm*>()) {
            if (form->isVisible()) {
                EXPECT_THAT(squeezed_rows(*form), testing::IsEmpty()) << tool;
            }
        }
        const QWidget& start = shown_button(page, "开始处理");
        EXPECT_EQ(start.visibleRegion().boundingRect().height(), start.height()) << tool;
        press(page, "← 工具箱首页");
    }
}

// Beside the expanded sidebar, in a large window and a laptop's: the home view's cards and steps, the forms' notes and
// the summary break their lines only between words, and each value keeps its unit.
TEST(ToolboxForms, TextsBreakOnlyBetweenWords) {
    const ProgramStyle style;
    FakePrompts prompts;
    toolbox::MediaToolboxPrototype page(prompts, system_clock(), {});
    page.show();
    for (const QSize window : {QSize(1740, 980), QSize(1280, 720)}) {
        page.resize(window - QSize(260 + 2 * 12, 2 * 12));
        QCoreApplication::processEvents();
        EXPECT_THAT(labels_broken_inside_words(page), testing::IsEmpty()) << window.width();
        for (const QString tool : {"视频分割", "视频转 GIF", "视频转图片"}) {
            press(page, "进入" + tool + "  →");
            QCoreApplication::processEvents();
            EXPECT_THAT(labels_broken_inside_words(page), testing::IsEmpty()) << tool << window.width();
            press(page, "← 工具箱首页");
        }
    }
}

// The list in a large window and a laptop's: it fits its width, the names break only between their words and keep
// their end, the short values stand on one line, and the captions break only between their words.
TEST(ToolboxForms, TheListFitsItsWidthWithItsNamesWhole) {
    const ProgramStyle style;
    const TempDir folder;
    FakePrompts prompts;
    toolbox::MediaToolboxPrototype page(prompts, system_clock(), {});
    page.show();
    press(page, "进入视频分割  →");
    prompts.answers =
        QStringList{folder.write("杭州美食探店第01期_门店环境实拍_最终版.mp4", ""), folder.write("a.mov", "")};
    press(page, "＋ 添加视频");
    const auto& table = *page.findChild<QTableWidget*>();
    for (const QSize window : {QSize(1740, 980), QSize(1280, 720)}) {
        page.resize(window - QSize(260 + 2 * 12, 2 * 12));
        QTest::qWait(50);
        EXPECT_LE(column_widths(table), table.viewport()->width()) << window.width();
        EXPECT_THAT(names_cut(table, 0), testing::IsEmpty()) << window.width();
        for (const int column : {1, 2, 3})
            EXPECT_THAT(short_values_cut(table, column), testing::IsEmpty()) << window.width();
        EXPECT_THAT(captions_broken_in_words(table, {"文件", "处理"}), testing::IsEmpty()) << window.width();
    }
}

}  // namespace vantelo::test
