#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include "shell/ui/widgets.h"

#include "shell/ui/appearance.h"
#include "shell/ui/column_fit.h"
#include "shell/ui/main_window.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/pagination_bar.h"
#include "shell/ui/spin_boxes.h"
#include "support/checks.h"
#include "support/linux_programs.h"
#include "support/virtual_display.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using namespace shell;

TEST(Appearance, AWindowLargerThanTheScreenIsShrunkOntoIt) {
    apply_appearance({});
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog large;
    large.setMinimumSize(available.size() + QSize(200, 150));
    large.resize(available.size() + QSize(600, 300));
    large.move(available.topLeft() + QPoint(300, 200));
    QDialog small;
    small.resize(available.size() / 2);
    small.move(available.topLeft() + QPoint(10, 10));
    large.show();
    small.show();

    EXPECT_TRUE(available.contains(large.frameGeometry()))
        << large.frameGeometry().width() << "x" << large.frameGeometry().height();
    EXPECT_EQ(small.size(), available.size() / 2);
    EXPECT_EQ(small.pos(), available.topLeft() + QPoint(10, 10));

    // Placed by its size when shown, it then grows past the bottom of the screen, as content laid out late makes it.
    QDialog growing;
    growing.resize(available.width() / 2, available.height() / 2);
    growing.move(available.topLeft() + QPoint(10, available.height() / 3));
    growing.show();
    growing.resize(growing.width(), available.height() - 40);
    EXPECT_TRUE(available.contains(growing.frameGeometry()))
        << growing.frameGeometry().y() << "+" << growing.frameGeometry().height();
}

// The window with the frame that the window manager drew around it, as the X server tells; under Wine, as Qt tells.
// Empty while it has none.
QRect framed_area(const QWidget& window) {
    if (WINDOWS_BUILD) return window.frameGeometry() != window.geometry() ? window.frameGeometry() : QRect();
    const platform::ProcessResult read = platform::run_process(
        linux_program({.program = "xprop",
                       .arguments = {"-id", QString::number(window.winId()), "_NET_FRAME_EXTENTS"},
                       .output = platform::Output::CaptureMerged}),
        10s);
    const QRegularExpressionMatch extents =
        QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(QString::fromUtf8(read.out));
    if (!extents.hasMatch()) return {};
    const auto side = [&](int index) { return extents.captured(index).toInt(); };
    return window.geometry().adjusted(-side(1), -side(3), side(2), side(4));
}

// Under X11 the window manager gives a window its title bar only after it is shown: a window as tall as the screen
// then hangs over its bottom by that bar, and the buttons at its foot are cut.
TEST(Appearance, AWindowFramedAfterItIsShownStillLiesOnTheScreenButtonsAndAll) {
    if (ran_on_virtual_display(90s, {.framed = true})) return;
    apply_appearance({});
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* what;
        QSize minimum;
        QSize size;
        bool main_window;
    } cases[] = {
        {"a dialog as tall as the screen", {400, 300}, available.size(), false},
        {"a dialog that asks for more than the screen", available.size() + QSize(0, 40),
         available.size() + QSize(0, 40), false},
        {"a main window as large as the screen", {400, 300}, available.size(), true},
    };
    for (const auto& [what, minimum, size, main_window] : cases) {
        SCOPED_TRACE(what);
        std::unique_ptr<QWidget> window;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addStretch();
        auto* button = new QPushButton("下一步 →");
        layout->addWidget(button, 0, Qt::AlignRight);
        if (main_window) {
            auto* frame = new QMainWindow;
            frame->setCentralWidget(content);
            window.reset(frame);
        } else {
            window = std::make_unique<QDialog>();
            (new QVBoxLayout(window.get()))->addWidget(content);
        }
        window->setMinimumSize(minimum);
        window->resize(size);
        window->move(available.topLeft());
        window->show();
        QRect frame;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(frame = framed_area(*window)).isEmpty(); }, 10000))
            << "no frame was given";
        QTest::qWait(300);
        frame = framed_area(*window);
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(available.contains(shown)) << "the button ends at " << shown.bottom();
    }
}

// A publish record's reason with its advice, a video's path and a failure's detail, shown at the right edge of a
// laptop's screen: each tip lies whole on the screen, and a short one stays as it was.
TEST(ToolTips, ALongReasonOrPathStaysOnTheScreen) {
    if (ran_on_virtual_display(60s, {.size = "1366x768"})) return;
    apply_appearance({});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget anchor;
    anchor.show();
    const QString reason =
        QString("抖音返回发布失败，原因是作品描述中含有不允许出现的外部链接，请删除描述中的链接后重新发布。")
            .repeated(4);
    const QString folder = QString("年货节门店探店短视频素材第一批").repeated(8);
    const QString texts[] = {"素材上传\n" + reason + "\n处理建议：删除链接后重发", reason,
                             "/home/operator/素材/" + folder + "/门店环境实拍-001.mp4"};
    for (const QString& text : texts) {
        QToolTip::showText(QPoint(screen.right() - 40, screen.top() + 100), plain_tool_tip(text), &anchor);
        QWidget* tip = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->inherits("QTipLabel") && window->isVisible()) tip = window;
            }
            return tip != nullptr;
        }));
        EXPECT_TRUE(screen.contains(tip->geometry()))
            << text.size() << ": " << tip->x() << "+" << tip->width() << " of " << screen.width();
        QToolTip::hideText();
        QTest::qWait(50);
    }
    EXPECT_EQ(plain_tool_tip("主号\n双击后可手动填写账号备注"), "主号\n双击后可手动填写账号备注");
}

// A line breaks before a name's number and after a comma, never before the comma; a value keeps its unit.
TEST(NaturalLabel, BreaksWhereAReaderWould) {
    const struct {
        QStringList pieces;
        QString first_line;
        QStringList lines;
    } cases[] = {
        {{"已检测 杭州美食探店官方旗舰01号：需检查"},
         "已检测 杭州美食探店官方旗舰",
         {"已检测 杭州美食探店官方旗舰", "01号：需检查"}},
        {{"设置时间范围、尺寸、帧率和质量，预览转换方案"},
         "设置时间范围、尺寸、帧率和质量",
         {"设置时间范围、尺寸、", "帧率和质量，预览转换方案"}},
        {{"当前方案：", "00:00:00 至 00:00:08 · ", "480 px · ", "12 FPS"},
         "当前方案：00:00:00 至 00:00:08 · 480",
         {"当前方案：00:00:00 至 00:00:08 ·", "480 px · 12 FPS"}},
    };
    for (const auto& [pieces, first_line, lines] : cases) {
        shell::NaturalLabel label;
        label.set_pieces(pieces.size() == 1 ? shell::natural_pieces(pieces[0]) : pieces);
        label.resize(
            label.fontMetrics().horizontalAdvance(first_line) + 2 + label.width() - label.contentsRect().width(), 100);
        EXPECT_EQ(label.shown_lines(), lines);
        EXPECT_GE(label.heightForWidth(label.width()),
                  label.fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), 0, "国\n国").height());
    }
}

TEST(PaginationBar, SlicesClampsAndSignalsOnlyTheOperatorsChanges) {
    PaginationBar bar(10, {10, 0});
    const QSignalSpy changes(&bar, &PaginationBar::changed);
    bar.page_slice(std::vector<int>(25));
    for (int click = 0; click < 3; ++click) click_button(bar, "下一页");
    EXPECT_EQ(bar.page_slice(std::vector<int>(25)).size(), 5);
    EXPECT_EQ(bar.page_slice(std::vector<int>(12)).size(), 2);
    EXPECT_EQ(changes.count(), 2);

    bar.findChild<QComboBox*>()->setCurrentText("全部");
    EXPECT_EQ(bar.page_slice(std::vector<int>(25)).size(), 25);
    EXPECT_EQ(bar.page_count(), 1);
}

TEST(SpinBoxes, AnEmptyLimitIsZeroAndTypingReplacesADirectValue) {
    OptionalLimitSpinBox limit;
    limit.setValue(5);
    limit.findChild<QLineEdit*>()->clear();
    limit.interpretText();
    EXPECT_EQ(limit.value(), 0);
    EXPECT_EQ(limit.text(), "");

    DirectInputSpinBox direct;
    direct.setRange(1, 9999);
    direct.setValue(100);
    QTest::mouseClick(direct.findChild<QLineEdit*>(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::keyClick(&direct, Qt::Key_7);
    EXPECT_EQ(direct.value(), 100);
    QTest::keyClick(&direct, Qt::Key_Return);
    EXPECT_EQ(direct.value(), 7);
}

TEST(MainWindow, RefreshesThePageItShowsAndReportsItsLayout) {
    MainWindow window({});
    int refreshes = 0;
    // A page built in its place, as the pages of the program are, is the one shown.
    auto* accounts = new QWidget(window.page_parent(PageId::Accounts));
    window.set_page(PageId::Accounts, accounts, [&] { ++refreshes; });
    const QSignalSpy layouts(&window, &MainWindow::layout_changed);
    window.show();
    EXPECT_FALSE(button_named(window, "运行前检测").isVisible());
    click_button(window, "账号中心");
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(button_named(window, "运行前检测").isVisible());
    EXPECT_EQ(window.page(PageId::Accounts), accounts);
    EXPECT_TRUE(accounts->isVisible());

    window.resize(1449, 820);
    EXPECT_TRUE(eventually([&] { return layouts.last() == QVariantList{true, 1189}; }));
    window.resize(1450, 820);
    EXPECT_TRUE(eventually([&] { return layouts.last() == QVariantList{false, 1190}; }));
    click_button(window, "‹");
    window.resize(1800, 900);
    EXPECT_TRUE(eventually([&] { return layouts.last() == QVariantList{true, 1708}; }));
}

TEST(ColumnFit, ANarrowTableShrinksTheTextColumnsDownToTheirCaptionsAndKeepsAWishedFloorWhileThereIsRoom) {
    QTableWidget table(1, 4);
    table.setHorizontalHeaderLabels({"选择", "任务名称", "视频信息", "操作按钮"});
    table.verticalHeader()->hide();
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ColumnFit fit(table, {60, 400, 200, 150}, {0, 3}, 2, 40);
    const int caption = table.horizontalHeader()->fontMetrics().horizontalAdvance("任务名称");
    const auto widths_at = [&](int room) {
        table.resize(room + 2 * table.frameWidth(), 200);
        table.show();
        QTest::qWait(20);
        QList<int> widths;
        for (int column = 0; column < 4; ++column) widths << table.columnWidth(column);
        return widths;
    };

    const QList<int> wide = widths_at(1000);
    EXPECT_EQ(wide.mid(0, 2) + wide.mid(3), (QList<int>{60, 400, 150}));
    EXPECT_EQ(wide[0] + wide[1] + wide[2] + wide[3], table.viewport()->width()) << "the spare column takes the rest";
    const QList<int> half = widths_at(510);
    EXPECT_EQ(half[0], 60);
    EXPECT_EQ(half[3], 150);
    EXPECT_NEAR(half[1], 2 * half[2], 2) << "the others give up width in proportion";
    EXPECT_LE(half[0] + half[1] + half[2] + half[3], 510);
    const QList<int> tight = widths_at(300);
    EXPECT_GT(tight[1], caption) << "no column gets narrower than its caption";

    fit.set_floor(2, 190);
    const QList<int> wished = widths_at(510);
    EXPECT_EQ(wished[2], 190);
    EXPECT_LE(wished[0] + wished[1] + wished[2] + wished[3], 510);
    EXPECT_GT(widths_at(340)[1], caption) << "a wished floor gives way where there is no room for it";
    EXPECT_LT(table.columnWidth(2), 190);

    fit.set_active(false);
    table.setColumnWidth(1, 77);
    widths_at(600);
    EXPECT_EQ(table.columnWidth(1), 77) << "while off, the widths are left alone";
}

// A path too long for its room keeps its root or drive and as many of its last folders as fit; one whose last folder
// does not fit with its start keeps as much of its end as does, then more than a letter of its end and as much of its
// start as fits; one that keeps no more than a letter of either is left to the view, which drops its middle.
TEST(ElidedPath, KeepsTheStartAndTheLastFoldersThatFit) {
    const QFontMetricsF metrics(QApplication::font());
    const struct {
        QString path;
        QString room_of;
        QString shown;
    } cases[] = {
        {"/tmp/a1b2/数据/任务表格目录", "/tmp/a1b2/数据/任务表格目录", "/tmp/a1b2/数据/任务表格目录"},
        {"/tmp/a1b2/数据/任务表格目录", "/tmp/…/数据/任务表格目录", "/tmp/…/数据/任务表格目录"},
        {"/tmp/a1b2/数据/任务表格目录", "/tmp/…/任务表格目录国", "/tmp/…/任务表格目录"},
        {"D:\\抖音矩阵\\数据\\任务表格目录", "D:\\…\\任务表格目录", "D:\\…\\任务表格目录"},
        {"\\\\server\\共享\\任务表格目录", "\\\\server\\…\\任务表格目录", "\\\\server\\…\\任务表格目录"},
        {"/tmp/a1b2/数据/任务表格目录", "/tmp/…目录", "/tmp/…目录"},
        {"/tmp/a1b2/数据/任务表格目录", "/tmp/…表格目录", "/tmp/…表格目录"},
        {"/tmp/a1b2/数据/任务表格目录", "/tmp…目录", "/tmp…目录"},
        {"/tmp/a1b2/数据/任务表格目录", "/t…目录", "/tmp/a1b2/数据/任务表格目录"},
    };
    for (const auto& [path, room_of, shown] : cases) {
        EXPECT_EQ(elided_path(metrics, path, metrics.horizontalAdvance(room_of)), shown) << room_of.toStdString();
    }
    EXPECT_EQ(path_ends("D:\\抖音矩阵\\数据\\任务表格目录"), "D:\\…\\任务表格目录");
}

}  // namespace
}  // namespace vantelo::test
