// The file choosers open where the operator chose last, also after a new start; message boxes keep their lines whole.
#include "shell/ui/dialog_prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include "platform/files.h"
#include "shell/ui/appearance.h"
#include "store/config/json_store.h"
#include "support/checks.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {
using testing::ElementsAre;
using testing::IsEmpty;

// Hands the next file chooser to `answer` as soon as it shows.
void on_next_chooser(std::function<void(QFileDialog&)> answer) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (chooser == nullptr || !chooser->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        answer(*chooser);
    });
    poll->start(20);
}

TEST(DialogPrompts, AChooserOpensInTheFolderChosenLastAlsoAfterANewStart) {
    // Qt's own chooser, shown as the operator sees it.
    if (ran_on_virtual_display(60s)) return;
    const TempDir folder;
    const QString clips = folder.path("素材/第一批");
    platform::make_directories(clips);
    platform::write_file(folder.path("素材/第一批/门店.mp4"), "video");
    const QString config = folder.path("config.json");
    {
        JsonStore store(config);
        shell::DialogPrompts prompts;
        prompts.keep_folder_in(store);
        on_next_chooser([&](QFileDialog& chooser) {
            chooser.setDirectory(clips);
            chooser.selectFile("门店.mp4");
            QMetaObject::invokeMethod(&chooser, "accept");
        });
        EXPECT_EQ(prompts.open_file("选择视频", {}, "视频 (*.mp4)"), folder.path("素材/第一批/门店.mp4"));
    }

    JsonStore store(config);
    shell::DialogPrompts prompts;
    prompts.keep_folder_in(store);
    QString opened;
    on_next_chooser([&](QFileDialog& chooser) {
        opened = chooser.directory().absolutePath();
        chooser.reject();
    });
    EXPECT_EQ(prompts.choose_folder("选择素材文件夹", {}), QString());
    EXPECT_EQ(opened, clips);
    EXPECT_EQ(store.last_chosen_folder(), clips) << "nothing chosen, nothing changed";
}

// Letters of another language than the program's, leaving aside the files' own suffix.
bool latin_in(QString text) {
    return text.remove("mp4").contains(QRegularExpression("[A-Za-z]"));
}

TEST(DialogPrompts, AChoosersListShowsNamesAndDatesWholeAndInChinese) {
    // Qt's own chooser in the program's type: its columns were sized once for a smaller one, and it wrote its sizes and
    // dates in the system's language, English here, as "1/5/26 9:07 AM".
    if (ran_on_virtual_display(60s)) return;
    shell::apply_appearance({});
    const TempDir folder;
    const QString clips = folder.path("年货节素材");
    platform::make_directories(clips + "/第三批");
    const QDateTime modified(QDate(2026, 1, 5), QTime(9, 7));
    for (const QString name : {"2026年货节短视频批量发布任务第1批-门店探店合集.mp4", "第二批.mp4"}) {
        platform::write_file(clips + "/" + name, "video");
        QFile file(clips + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    shell::DialogPrompts prompts;
    QStringList cut;
    QStringList foreign;
    QStringList rows;
    on_next_chooser([&](QFileDialog& chooser) {
        auto* files = chooser.findChild<QTreeView*>("treeView");
        if (files == nullptr) {
            chooser.reject();
            FAIL() << "the chooser is not Qt's own";
        }
        chooser.resize(860, 560);
        const QModelIndex root = files->rootIndex();
        for (int wait = 0; wait < 250 && files->model()->rowCount(root) < 3; ++wait) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QCoreApplication::processEvents();
        for (int row = 0; row < files->model()->rowCount(root); ++row) {
            QStringList shown;
            for (int column = 0; column < files->model()->columnCount(root); ++column) {
                if (files->isColumnHidden(column)) continue;
                const QModelIndex cell = files->model()->index(row, column, root);
                const QString text = cell.data().toString();
                shown << text;
                const int room = files->visualRect(cell).width() -
                                 2 * files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) -
                                 (column == 0 ? files->iconSize().width() + 8 : 0);
                if (files->fontMetrics().horizontalAdvance(text) > room) cut << text;
                if (column > 0 && latin_in(text)) foreign << text;
            }
            rows << shown.join(" | ");
        }
        for (int column = 0; column < files->model()->columnCount(root); ++column) {
            const QString caption = files->model()->headerData(column, Qt::Horizontal).toString();
            if (!files->isColumnHidden(column) && latin_in(caption)) foreign << caption;
        }
        chooser.reject();
    });
    EXPECT_EQ(prompts.open_file("选择视频", clips, "视频 (*.mp4)"), QString());
    EXPECT_THAT(cut, IsEmpty());
    EXPECT_THAT(foreign, IsEmpty());
    // A folder first, with no size; the files by name, with their size and the time they were last changed.
    const QString folder_changed = QFileInfo(clips + "/第三批").lastModified().toString("yyyy-MM-dd HH:mm");
    EXPECT_THAT(rows,
                ElementsAre("第三批 |  | 文件夹 | " + folder_changed,
                            "2026年货节短视频批量发布任务第1批-门店探店合集.mp4 | 5 字节 | mp4 文件 | 2026-01-05 09:07",
                            "第二批.mp4 | 5 字节 | mp4 文件 | 2026-01-05 09:07"));
}

// What the next message box shows of its lines, as "line: needs N, has M" for each that it cannot show on one line, as
// "text: line|line" where it breaks one inside a word, and "off the screen" when it does not lie whole on the screen.
QStringList lines_broken_in_next_box(const std::function<void()>& show) {
    QStringList broken;
    auto* poll = new QTimer(qApp);
    // Qt lays the box out again after it first shows: it is measured once its label has kept its size for a while,
    // which on a busy machine takes longer.
    QObject::connect(poll, &QTimer::timeout, [&broken, poll, last = QRect(), steady = 0]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        QCoreApplication::processEvents();
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        steady = label->geometry() == last ? steady + 1 : 0;
        last = label->geometry();
        if (steady < 5) return;
        poll->stop();
        poll->deleteLater();
        for (const QString& line : box->text().split(QRegularExpression("[\n\u2028]"))) {
            const int needed = label->fontMetrics().horizontalAdvance(line);
            if (needed > label->contentsRect().width())
                broken << QString("%1: needs %2, has %3").arg(line).arg(needed).arg(label->contentsRect().width());
        }
        broken << test::labels_broken_inside_words(*box);
        if (label->height() < label->heightForWidth(label->width()) || !box->rect().contains(label->geometry()))
            broken << "the label is cut off";
        if (!box->screen()->availableGeometry().contains(box->frameGeometry())) broken << "off the screen";
        box->close();
    });
    poll->start(20);
    show();
    return broken;
}

TEST(DialogPrompts, AMessageBoxBreaksALineOnlyWhereTheScreenEnds) {
    // Qt's own box on a screen of 1920 x 1080, with the program's style and its Chinese buttons, which Qt makes room
    // for again once the box is shown.
    if (ran_on_virtual_display(60s)) return;
    shell::apply_appearance({});
    shell::DialogPrompts prompts;
    const QString summary =
        "来源版本：V3。\n账号 1 个，完整Profile 1 个，任务表格 0 个，记录数据库 0 个。\n缺少完整Profile 0 个。\n\n"
        "数据已完整复制到当前软件目录。重新读取全部账号并确认登录正常后，可以删除旧版软件目录。";
    EXPECT_THAT(lines_broken_in_next_box([&] { prompts.information("旧版账号导入完成", summary); }), IsEmpty());
    const QString title = "探店第0期：这家藏在老城区巷子里的本帮菜馆真的绝了，人均八十吃到扶墙";
    // Wider than Qt would let a box become by itself.
    const QString question = "确定删除作品“" + title + "”吗？删除后不能恢复，作品的播放、点赞和评论数据也会一起清除。";
    EXPECT_THAT(lines_broken_in_next_box([&] { prompts.question("删除作品", question); }), IsEmpty());

    // Longer than the screen is wide: it breaks between its words, and the box stays on the screen.
    EXPECT_THAT(lines_broken_in_next_box([&] { prompts.warning("失败", title + title + title); }), IsEmpty());
}

TEST(DialogPrompts, ABoxsButtonsShowTheirWordsAlone) {
    // The style's icons on Linux would touch the words "是", "否" and "确定".
    if (ran_on_virtual_display(60s)) return;
    shell::apply_appearance({});
    shell::DialogPrompts prompts;
    QStringList with_icons;
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [&with_icons, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        for (const QAbstractButton* button : box->buttons()) {
            if (!button->icon().isNull() && button->iconSize().width() > 0) with_icons << button->text();
        }
        box->close();
    });
    poll->start(20);
    prompts.question("删除账号", "确定删除所选的 3 个账号吗？");
    EXPECT_THAT(with_icons, IsEmpty());
}

}  // namespace
}  // namespace vantelo::test
