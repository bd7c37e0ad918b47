#include <QScrollArea>
#include <QTableWidget>

#include "base/text.h"
#include "pages/dashboard/day_summary.h"
#include "pages/dashboard/ui/dashboard_page.h"
#include "support/checks.h"
#include "support/shell/desk_fixture.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using testing::IsEmpty;

// The dashboard in a laptop's window, in the program's own style: every account's name and state is painted whole,
// the name in two lines where its tasks need the room to stand whole, the captions break only between their words,
// nothing scrolls sideways, and the page shows more than a few rows of the table without being scrolled. A smaller
// window still keeps the batch of each task and the number of each account.
TEST(Dashboard, ALaptopWindowShowsEveryAccountWholeAndWhichBatchItRuns) {
    const ProgramStyle style;
    const QStringList states = {"登录正常", "网络检测超时", "正在发布", "排队中"};
    pages::DaySummary summary{.figures = {"12", "2", "1", "336", "9", "50.0%"},
                              .concurrency = "并发容量：用户设置 24｜固定工作池 24｜当前安全并发 24｜正在运行 2"};
    for (int index = 0; index < 8; ++index) {
        summary.accounts.push_back(
            {long_account_name(index),
             fmt("2026年货节短视频批量发布任务第{}批、2026年货节短视频批量发布任务第{}批…", index + 1, index + 11),
             "12 / 不限", states[index % 4], "无窗口"});
    }
    pages::DashboardPage page([&] { return summary; });
    page.resize(1280 - 260 - 2 * 12, 720 - 2 * 12);
    page.show();
    page.refresh_dashboard();
    QTest::qWait(100);
    const auto& table = *page.findChild<QTableWidget*>();
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(cut_captions(table), IsEmpty());
    EXPECT_THAT(captions_broken_in_words(table, {"当前", "今日", "运行", "浏览器"}), IsEmpty());
    // An account's name may stand in two lines, broken only before its number, for its tasks to stand whole.
    EXPECT_THAT(names_cut(table, 0, true), IsEmpty());
    for (const int column : {2, 3, 4}) EXPECT_THAT(cut_as_painted(table, column, 11), IsEmpty()) << column;
    // Each task stands whole on its own line.
    for (int row = 0; row < table.rowCount(); ++row) {
        const QStringList lines = painted_lines(table, row, 1);
        EXPECT_EQ(lines.size(), 2) << row;
        EXPECT_EQ(lines.join(""), table.item(row, 1)->text()) << lines.join('|').toStdString();
    }
    // The page scrolled to the end shows five rows of the table.
    auto& area = *page.findChild<QScrollArea*>();
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    const int top = std::max(0, table.viewport()->mapTo(area.viewport(), QPoint(0, 0)).y());
    const int bottom = std::min(area.viewport()->height(),
                                table.viewport()->mapTo(area.viewport(), QPoint(0, table.viewport()->height())).y());
    EXPECT_GE(bottom - top, 5 * 68);
    EXPECT_THAT(labels_broken_inside_words(page), IsEmpty());

    page.resize(1024 - 260 - 2 * 12, 640 - 2 * 12);
    QTest::qWait(100);
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(names_cut(table, 0), IsEmpty());
    for (const int column : {2, 3, 4}) EXPECT_THAT(cut_as_painted(table, column, 11), IsEmpty()) << column;
    // Beside the buttons, the heading and its note break between their words.
    area.verticalScrollBar()->setValue(0);
    EXPECT_THAT(labels_broken_inside_words(page), IsEmpty());
    for (int row = 0; row < table.rowCount(); ++row) {
        const QStringList lines = painted_lines(table, row, 1);
        EXPECT_TRUE(lines.size() == 2 && lines[0].startsWith("2026") && lines[0].endsWith(fmt("第{}批、", row + 1)) &&
                    lines[1].startsWith("2026") && lines[1].endsWith(fmt("第{}批…", row + 11)))
            << lines.join('|').toStdString();
    }
}

struct AccountDay : testing::Test, DeskFixture {};

// The row names an account's first two tasks and its tool tip every one of them.
TEST_F(AccountDay, NamesTheFirstTwoTasksAndItsToolTipEveryOne) {
    for (const QString name : {"一", "二", "三"}) add_task(name, {"甲"});
    add_task("四", {"乙"});
    const pages::DaySummary summary = pages::summarize_day(store, records, desk, tasks.task_files());
    ASSERT_EQ(summary.accounts.size(), 2);
    EXPECT_EQ(summary.accounts[0][1], "一、二…");
    EXPECT_EQ(summary.accounts[1][1], "四");

    pages::DashboardPage page([&] { return summary; });
    page.refresh_dashboard();
    const auto& table = *page.findChild<QTableWidget*>();
    EXPECT_EQ(table.item(0, 1)->toolTip(), "一\n二\n三");
    EXPECT_EQ(table.item(1, 1)->toolTip(), "四");
}

}  // namespace
}  // namespace vantelo::test
