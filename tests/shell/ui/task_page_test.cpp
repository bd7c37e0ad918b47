#include "shell/ui/task_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/widgets.h"
#include "support/checks.h"
#include "support/shell/desk_fixture.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using namespace publishing;
using shell::JobState;

TEST(WorkbookState, IsTheMostUrgentOfItsJobs) {
    using enum JobState;
    EXPECT_EQ(shell::combined_state({Running, WaitingForSms}), WaitingForSms);
    EXPECT_EQ(shell::combined_state({Completed, NotStarted, Stopped}), Stopped);
    EXPECT_EQ(shell::combined_state({Completed, NotStarted}), NotStarted);
    EXPECT_EQ(shell::combined_state({Completed, DailyLimit}), DailyLimit);
}

struct TaskPage : testing::Test, DeskFixture {
    shell::TaskPage page{desk, tasks, records};
    QTableWidget& table = *page.findChild<QTableWidget*>();

    QString cell(int row, int column) const { return table.item(row, column)->text(); }
    const QWidget& row_buttons(int row) const { return *table.cellWidget(row, 8); }
    void tick_all() {
        page.refresh_task_page();
        click_button(page, "全选 / 取消全选");
    }
};

TEST_F(TaskPage, ShowsProgressErrorsAndStatesAndFiltersByThem) {
    const QString failing = start_task("一", {"甲", "甲", "乙"});
    for (int number = 0; number < 11; ++number) add_task(fmt("后{}", number), {"丙"});
    const Turn turn = launch();
    publish_row(turn);
    desk.control.stop_jobs({shell::account_task_key(failing, "乙")}, JobState::Stopped);
    finish(turn, {.failed = 1, .failed_row_indices = {1}, .error = RowFailure{{"素材上传", "上传失败", "重试"}, 2}});
    page.refresh_task_page();
    EXPECT_EQ(table.rowCount(), 10);

    page.findChild<QComboBox*>()->setCurrentText("异常任务");
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(cell(0, 2), "甲、乙");
    EXPECT_EQ(cell(0, 3), "已发 1 / 未发 2");
    EXPECT_EQ(table.item(0, 7)->toolTip(), "第 2 条 · 素材上传：上传失败\n处理建议：重试");
    EXPECT_FALSE(button_named(row_buttons(0), "暂停").isEnabled());
    EXPECT_TRUE(eventually([&] { return page.findChild<QPlainTextEdit*>()->toPlainText().contains("账号任务结束"); }));
}

// The jobs' states are the window's alone; a workbook published to its end before this start still reads as finished.
TEST_F(TaskPage, AWorkbookPublishedToItsEndBeforeThisStartShowsAsFinished) {
    const QString done = add_task("发完", {"甲", "甲"});
    const QString half = add_task("发了一半", {"甲", "甲"});
    add_task("没发", {"甲"});
    store.set_task_progress(file_name(done), {0, 1}, 2);
    store.set_task_progress(file_name(half), {1}, 2);
    page.refresh_task_page();
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(cell(0, 6), "已完成");
    EXPECT_EQ(cell(1, 6), "未开始");
    EXPECT_EQ(cell(2, 6), "未开始");
    EXPECT_TRUE(button_named(row_buttons(0), "开始").isEnabled());
    EXPECT_EQ(store.task_progress_snapshot(file_name(done)).published(), 2);

    page.findChild<QComboBox*>()->setCurrentText("未执行");
    EXPECT_EQ(table.rowCount(), 2);
}

// The operator's next click lands on the row that was under the pointer, not on one that a jump brought there.
TEST_F(TaskPage, StartingATaskLeavesTheListWhereItWas) {
    for (int number = 0; number < 10; ++number) add_task(fmt("任务{}", number), {"甲"});
    page.resize(1000, 520);
    page.show();
    QApplication::setActiveWindow(&page);
    page.refresh_task_page();
    ASSERT_TRUE(eventually([&] { return table.verticalScrollBar()->maximum() > 0; }));
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    const int scrolled = table.verticalScrollBar()->value();
    const int last = table.rowCount() - 1;

    QAbstractButton& start = button_named(row_buttons(last), "开始");
    QTest::mouseClick(&start, Qt::LeftButton);
    QTest::qWait(50);
    launch();
    page.refresh_task_page();
    QTest::qWait(50);
    EXPECT_EQ(cell(last, 6), "执行中");
    EXPECT_EQ(table.verticalScrollBar()->value(), scrolled);
}

TEST_F(TaskPage, ACopiedWorkbookShowsItsJobsAndCanBeStopped) {
    const QString original = add_task("原件", {"甲"});
    const QString copy = folder.path("任务表格目录/副本.xlsx");
    platform::rename_without_replacing(original, copy);
    page.refresh_task_page();
    EXPECT_EQ(cell(0, 2), "未识别账号");

    click_button(row_buttons(0), "开始");
    const Turn turn = launch();
    page.refresh_task_page();
    EXPECT_EQ(cell(0, 6), "执行中");
    click_button(row_buttons(0), "停止");
    EXPECT_TRUE(turn.stop_requested());
}

TEST_F(TaskPage, ABatchStartKeepsTheSafetyTestOfItsClick) {
    for (const QString name : {"甲", "乙"}) add_task(name, {name});
    folder.write("任务表格目录/坏.xlsx", "no zip");
    tick_all();
    desk.options.dry_run = true;
    button_named(page, "全部开始").click();
    EXPECT_FALSE(button_named(page, "正在准备…").isEnabled());
    desk.options.dry_run = false;

    ASSERT_TRUE(eventually([&] { return desk.jobs.task_run_states().size() == 2; }));
    EXPECT_TRUE(launch().job.dry_run);
    EXPECT_TRUE(launch().job.dry_run);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_THAT(log_text(), HasText("批量任务表格读取失败：坏.xlsx"));
}

TEST_F(TaskPage, ABatchStopCancelsStartsAndLeavesNoPauseBehind) {
    const QString running = start_task("一", {"甲", "甲"});
    const QString waiting = add_task("二", {"乙"});
    const Turn turn = launch();
    desk.control.pause_task(running);
    finish(turn);
    tick_all();
    button_named(page, "全部开始").click();
    QAbstractButton& start = button_named(page, "正在准备…");
    click_button(page, "全部停止");
    ASSERT_TRUE(eventually([&] { return start.isEnabled(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(state(waiting), "已停止");
    EXPECT_THAT(log_text(), HasText("取消延迟启动 1 个，移除排队账号 1 个，停止运行账号 0 个"));

    desk.starter.execute_task_file(running);
    EXPECT_TRUE(try_launch());
}

TEST_F(TaskPage, DeletesAllButWhatRunsByTheTimeOfTheAnswer) {
    const QString idle = add_task("一", {"甲"});
    const QString starts_meanwhile = add_task("二", {"乙"});
    records.add({.task_path = idle, .account_name = "甲", .status = "失败"});
    tick_all();
    desk.starter.execute_task_file(starts_meanwhile);
    prompts.on_shown = [&](const auto&) { try_launch(); };
    click_button(page, "删除所选任务");

    EXPECT_THAT(tasks.task_files(), ElementsAre(starts_meanwhile));
    EXPECT_EQ(prompts.last().text, "以下任务仍在执行，未删除：\n• 二.xlsx");
    EXPECT_FALSE(store.task_batch("一.xlsx"));
    EXPECT_TRUE(records.list_records().empty());
}

TEST_F(TaskPage, GuardsTheAuthoringDialogs) {
    page.dialogs() = {.edit_task = [](const QString&) -> bool { throw AccessDeniedError("占用"); },
                      .show_task_pool = [](const QString&) { throw ValueError("损坏"); }};
    page.open_task_wizard();
    const QString task = add_task("任务", {"甲"});
    page.edit_task_settings(task);
    page.open_task_pool(task);
    desk.starter.execute_confirmed_task(task, TaskService::read_task(task), false);
    page.edit_task_settings(task);
    EXPECT_THAT(prompts.titles(), ElementsAre("尚无账号", "任务表格正在使用", "任务池读取失败", "任务正在运行"));
}

TEST_F(TaskPage, TheSmsPromptMovesOnToTheNextAccountAndShowsNamesAsTheyAre) {
    start_task("一", {"<i>甲"});
    start_task("二", {"乙"});
    const Turn first = launch(), second = launch();
    report(first, VerificationRequiredEvent{.media_name = "<b>.mp4"});
    report(second, VerificationRequiredEvent{});
    const QWidget& banner = *page.findChild<QWidget*>("smsBanner");
    EXPECT_THAT(banner.findChild<QLabel*>()->text(), AllOf(HasText("&lt;i&gt;甲"), HasText("&lt;b&gt;.mp4")));

    ASSERT_TRUE(eventually([&] { return page.findChild<QMessageBox*>() != nullptr; }));
    const QMessageBox& prompt = *page.findChild<QMessageBox*>();
    click_button(prompt, "停止该账号任务");
    EXPECT_TRUE(first.stop_requested());
    EXPECT_TRUE(eventually([&] { return prompt.isVisible(); }));
    EXPECT_EQ(prompt.text(), "账号 乙 正在等待短信验证");

    click_button(prompt, "先去验证");
    EXPECT_FALSE(prompt.isVisible());
    click_button(banner, "已短信验证");
    EXPECT_TRUE(second.worker->run_signals().verification_event->is_set());
    report(second, VerificationResolvedEvent{});
    EXPECT_TRUE(banner.isHidden());
}

// A laptop's window of 1280 x 720 leaves the page about 980 pixels beside the sidebar.
TEST_F(TaskPage, ANarrowTableKeepsEveryColumnAndButtonInViewAndAWideOneHasItsButtonsInOneRow) {
    start_task("一个名字很长的年货节短视频批量发布任务", {"杭州美食探店官方旗舰01号", "上海母婴好物严选直营02号"});
    page.resize(980, 700);
    page.show();
    page.apply_layout(true, 980);
    page.refresh_task_page();
    ASSERT_TRUE(eventually([&] { return table.viewport()->width() > 0 && table.rowCount() == 1; }));
    QTest::qWait(50);
    int widths = 0;
    for (int column = 0; column < table.columnCount(); ++column) {
        EXPECT_GE(table.columnWidth(column), 50) << column;
        widths += table.columnWidth(column);
    }
    EXPECT_LE(widths, table.viewport()->width());
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
    for (const char* caption : {"任务池", "编辑", "开始", "暂停", "停止"}) {
        const QAbstractButton& button = button_named(row_buttons(0), caption);
        const QRect place(button.mapTo(&table, QPoint()), button.size());
        EXPECT_TRUE(table.rect().contains(place)) << caption;
        EXPECT_GE(button.width(), button.fontMetrics().horizontalAdvance(caption)) << caption;
    }

    // A wide screen has room for the buttons in one row.
    page.resize(2560 - 260 - 48, 1300);
    page.apply_layout(false, 2560 - 260);
    ASSERT_TRUE(eventually([&] { return row_buttons(0).minimumWidth() >= 456; }));
    EXPECT_EQ(table.columnWidth(8), 470);
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
}

struct Window {
    int width;
    int height;
};

// A window of a laptop and a large screen, beside the expanded sidebar, in the program's own style, with the names
// that operators give and a day's counts. Every cell paints what it must show whole (the state, the counts, the time,
// each account name it shows), a task name whole in the lines of its row, the folder whole or with its start and end,
// both whole in their tool tips; no caption breaks, nothing scrolls sideways, and a laptop's window shows three rows
// and the run log unscrolled.
TEST_F(TaskPage, EveryCellIsReadableInALaptopWindowAndOnALargeScreen) {
    const ProgramStyle style;
    QStringList names;
    for (int index = 0; index < 6; ++index) names << long_account_name(index);
    QStringList rows;
    for (int row = 0; row < 24; ++row) rows << names[row % names.size()];
    for (int task = 1; task <= 5; ++task) add_task(fmt("2026年货节短视频批量发布任务第{}批", task), rows);
    add_task("短", {names[3]});
    for (const auto [width, height] : {Window{1280, 720}, Window{1740, 980}}) {
        SCOPED_TRACE(fmt("{}x{}", width, height).toStdString());
        const bool tight = shell::should_use_compact_layout(width, height);
        const QMargins margins = tight ? QMargins(12, 12, 12, 12) : QMargins(24, 18, 24, 24);
        const QSize room(width - 260 - margins.left() - margins.right(), height - margins.top() - margins.bottom());
        page.resize(room);
        page.show();
        page.apply_layout(tight, width - 260);
        page.refresh_task_page();
        ASSERT_TRUE(eventually([&] { return table.viewport()->width() > 0 && table.rowCount() == 6; }));
        QTest::qWait(100);
        // As the window's scroll area gives it the room again after every change of its layout.
        page.resize(room);
        QTest::qWait(50);

        EXPECT_LE(column_widths(table), table.viewport()->width());
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
        EXPECT_THAT(cut_captions(table), testing::IsEmpty());
        // The style's least height holds one line; a second would add its spacing.
        EXPECT_LT(table.horizontalHeader()->height(), 50 + table.horizontalHeader()->fontMetrics().lineSpacing());
        for (int row = 0; row < table.rowCount(); ++row) {
            const auto painted = [&](int column) { return painted_lines(table, row, column).join(""); };
            for (const int column : {3, 4, 6}) EXPECT_EQ(painted(column), cell(row, column)) << row << ":" << column;
            for (QString line : painted_lines(table, row, 2)) {
                if (line.endsWith("…")) line.chop(1);
                for (const QString& name : line.split("、", Qt::SkipEmptyParts))
                    EXPECT_TRUE(names.contains(name)) << line.toStdString();
            }
            const QString task = cell(row, 1);
            const QStringList task_lines = painted_lines(table, row, 1);
            EXPECT_EQ(task_lines.join(""), task) << task_lines.join('|').toStdString();
            // Broken only between its words, as "2026年货节短视频" over "批量发布任务第1批.xlsx".
            for (int line = 0, at = 0; line + 1 < task_lines.size(); ++line) {
                at += int(task_lines[line].size());
                EXPECT_TRUE(shell::word_breaks(task).contains(at)) << task_lines.join('|').toStdString();
            }
            EXPECT_EQ(table.item(row, 1)->toolTip(), task);
            const QString folder = cell(row, 5);
            EXPECT_EQ(table.item(row, 5)->toolTip(), QDir::toNativeSeparators(this->folder.path("任务表格目录")));
            const QString place = painted(5);
            // A large screen keeps the folder's root and its own name, as "/tmp/…/任务表格目录"; a laptop's window
            // more than a letter of either.
            const QString start =
                width >= 1740 ? folder.left(folder.indexOf(QDir::separator(), 1) + 1) : folder.left(3);
            const QString end = width >= 1740 ? QDir::separator() + QString("任务表格目录") : folder.right(2);
            EXPECT_TRUE(place == folder || (place.startsWith(start) && place.contains("…") && place.endsWith(end)))
                << place.toStdString();
            for (const QPushButton* button : row_buttons(row).findChildren<QPushButton*>()) {
                EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
                EXPECT_LE(button->mapTo(table.viewport(), QPoint(button->width(), 0)).x(), table.viewport()->width());
            }
        }
        if (tight) {
            EXPECT_LE(page.height(), room.height());
            EXPECT_GE(table.viewport()->height(), 3 * 70);
            const QWidget& log = *page.findChild<QPlainTextEdit*>();
            EXPECT_TRUE(page.rect().contains(QRect(log.mapTo(&page, QPoint()), log.size())));
            EXPECT_GE(log.height(), 90);
        }
    }
}

}  // namespace
}  // namespace vantelo::test
