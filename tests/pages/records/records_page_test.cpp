#include "pages/records/ui/records_page.h"
#include <QHeaderView>
#include <QTest>

#include "base/text.h"
#include "shell/ui/split_toolbar.h"
#include "support/checks.h"
#include "support/shell/desk_fixture.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using pages::PublishRecordTable;
using testing::IsEmpty;

struct RecordsPage : testing::Test, DeskFixture {
    RecordsPage() {
        page.resize(1400, 800);
        page.show();
    }

    void record(const QString& task, int row, const QString& status, const QString& account = "甲") {
        records.add({.task_name = file_stem(task),
                     .task_path = task,
                     .account_name = account,
                     .row_index = row,
                     .media_path = fmt("{}-{}.mp4", folder.path(file_stem(task)), row),
                     .status = status});
        page.refresh_publish_records();
    }
    void click(int row, PublishRecordTable::Column column) {
        QCoreApplication::processEvents();
        const QRect cell = table.visualRect(table.model()->index(row, column));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, {cell.left() + 22, cell.center().y()});
    }
    QStringList actions() const {
        QStringList texts;
        for (int row = 0; row < table.model()->rowCount(); ++row) {
            texts << table.model()->index(row, PublishRecordTable::ACTION).data().toString();
        }
        return texts;
    }

    // What a day of failures leaves. In a window of any size task names and paths break only at their natural breaks
    // and keep their numbers, the times and states are whole, a caption breaks only between its words, and the failure
    // reason shows the stage that failed.
    void add_day_of_failures() {
        for (int index = 0; index < 24; ++index) {
            const QString task = fmt("{}年货节短视频批量发布任务第{}批", 2026 + index % 2, index % 3 + 1);
            records.add({.task_name = task,
                         .task_path = folder.path(task + ".xlsx"),
                         .account_name = long_account_name(index),
                         .row_index = index,
                         .media_path = fmt("/素材/年货节/第{}批/门店环境实拍-{}.mp4", index / 10, 100 + index),
                         .publish_type = PUBLISH_TYPE_VIDEO,
                         .status = index % 2 ? RECORD_STATUS_FAILED : RECORD_STATUS_UNCONFIRMED,
                         .failure_reason = "上传超时：视频在十分钟内没有处理完成，页面一直显示上传中"});
        }
        page.refresh_publish_records();
    }
    void show_at(int width, int height) {
        page.resize(width - 260 - 2 * 12, height - 2 * 12);
        QTest::qWait(100);
    }
    void expect_readable() const {
        EXPECT_LE(column_widths(table), table.viewport()->width());
        EXPECT_THAT(captions_broken_in_words(table, {"发布", "任务", "视频", "失败"}), IsEmpty());
        EXPECT_THAT(names_cut(table, PublishRecordTable::ACCOUNT, true, true), IsEmpty());
        EXPECT_THAT(names_cut(table, PublishRecordTable::TASK, false, true), IsEmpty());
        EXPECT_THAT(names_cut(table, PublishRecordTable::MEDIA), IsEmpty());
        for (const auto column : {PublishRecordTable::STATUS, PublishRecordTable::TYPE}) {
            EXPECT_THAT(short_values_cut(table, column), IsEmpty());
        }
        for (int row = 1; row < table.model()->rowCount(); row += 2) {
            const QStringList lines = shell::shown_lines(table, table.model()->index(row, PublishRecordTable::REASON));
            EXPECT_TRUE(lines.join("").startsWith("上传超时")) << lines.join('|');
            for (const QString& line : lines.mid(1))
                EXPECT_FALSE(QString("，。：；、）").contains(line.left(1))) << lines.join('|');
        }
    }

    pages::PublishRecordsPage page{records,
                                   {desk.context, records, desk.options,
                                    [this](const auto& job) { return desk.starter.enqueue_account_task(job); }},
                                   prompts,
                                   paths.runtime_log_file()};
    PublishRecordTable& table = *page.findChild<PublishRecordTable*>();
};

TEST_F(RecordsPage, ARetryRunsOnlyItsRowAndKeepsTheProgress) {
    const QString task = add_task("任务", QString("甲").repeated(10).split("", Qt::SkipEmptyParts));
    store.set_task_progress("任务.xlsx", {0, 2, 3, 4, 5, 6, 7, 8, 9}, 10);
    record(task, 0, RECORD_STATUS_FAILED);
    record(task, 0, RECORD_STATUS_SUCCESS);
    record(task, 1, RECORD_STATUS_FAILED);
    EXPECT_THAT(actions(), ElementsAre("重发", "—", "已处理"));

    click(2, PublishRecordTable::TICK);
    press(page, "一键重发失败");
    EXPECT_THAT(prompts.titles(), ElementsAre("没有可重发内容"));

    desk.options.dry_run = true;
    click(0, PublishRecordTable::ACTION);
    const Turn turn = launch();
    EXPECT_FALSE(turn.job.dry_run);
    EXPECT_EQ(turn.job.turn.retry_row_indices, publishing::RowIds{1});
    EXPECT_EQ(turn.job.task_rows.size(), 1);

    click(0, PublishRecordTable::ACTION);
    EXPECT_EQ(prompts.last().title, "重发未加入队列");
    EXPECT_EQ(publish_row(turn), 1);
    const TaskProgress progress = store.task_progress_snapshot("任务.xlsx");
    EXPECT_EQ(progress.published(), 10);
    EXPECT_EQ(progress.total, 10);
}

TEST_F(RecordsPage, EachFailureGoesToItsOwnAccountOrIsNamedInTheLog) {
    const QString twins = add_task("双号", {"AB", "ＡＢ", "AB"});
    record(twins, 0, RECORD_STATUS_FAILED, "AB");
    record(twins, 1, RECORD_STATUS_FAILED, "ＡＢ");
    record(twins, 2, RECORD_STATUS_FAILED, "AB");
    record(twins, 3, RECORD_STATUS_FAILED, "改名");
    record(folder.path("丢失.xlsx"), 0, RECORD_STATUS_FAILED);
    record(add_task("变化", {"甲"}), 5, RECORD_STATUS_FAILED);
    record(folder.write("损坏.xlsx", "x"), 0, RECORD_STATUS_FAILED);
    press(page, "一键重发失败");

    const auto& queue = desk.jobs.task_queue();
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue[0].key.account_name, "AB");
    EXPECT_THAT(queue[0].context.own_rows, ElementsAre(0, 2));
    EXPECT_EQ(queue[1].context.logical_task_id, fmt("retry:{}:ＡＢ", clock.now().toMSecsSinceEpoch()));
    EXPECT_THAT(log_text(), HasText("失败重发跳过：双号.xlsx：账号“改名”不存在；丢失.xlsx：任务表格不存在；"
                                    "变化.xlsx / 甲：原任务行已变化；损坏.xlsx：读取失败（"));
}

TEST_F(RecordsPage, NothingIsRetriedAfterANoOrOnceTheRowIsPublished) {
    const QString task = add_task("任务", {"甲", "甲"});
    record(task, 0, RECORD_STATUS_FAILED);
    prompts.answer_yes = false;
    press(page, "一键重发失败");

    prompts.answer_yes = true;
    prompts.on_shown = [&](const auto&) {
        record(task, 0, RECORD_STATUS_SUCCESS);
        record(task, 1, RECORD_STATUS_FAILED);
    };
    press(page, "一键重发失败");
    EXPECT_TRUE(desk.jobs.idle());
}

TEST_F(RecordsPage, TicksFollowTheirRecordsAndOnlyListedOnesAreDeleted) {
    const QString task = folder.path("任务.xlsx");
    record(task, 0, RECORD_STATUS_SUCCESS);
    record(task, 1, RECORD_STATUS_FAILED);
    click(0, PublishRecordTable::TICK);
    click(1, PublishRecordTable::TICK);
    record(task, 2, RECORD_STATUS_FAILED);
    shown_field<QComboBox>(page, "发布状态").setCurrentText("失败");
    press(page, "删除所选记录");
    EXPECT_THAT(records.list_records(), ElementsAre(testing::Field(&PublishRecord::row_index, 2),
                                                    testing::Field(&PublishRecord::row_index, 0)));
    press(page, "清空记录");
    EXPECT_TRUE(records.list_records().empty());
    EXPECT_TRUE(actions().isEmpty());
}

// A laptop's window leaves the page about 980 pixels; the names stay whole and on one line, and the long texts
// hold the whole in their tool tips.
TEST_F(RecordsPage, ANarrowTableKeepsNamesWholeAndNeedsNoSidewaysScrolling) {
    const QString account = "杭州美食探店官方旗舰01号";
    record(folder.path("2026年货节短视频批量发布任务第1批.xlsx"), 0, RECORD_STATUS_FAILED, account);
    page.resize(980, 700);
    QTest::qWait(50);
    int widths = 0;
    for (int column = 0; column < table.model()->columnCount(); ++column) widths += table.columnWidth(column);
    EXPECT_LE(widths, table.viewport()->width());
    EXPECT_FALSE(table.wordWrap());
    EXPECT_GE(table.columnWidth(PublishRecordTable::ACCOUNT), table.fontMetrics().horizontalAdvance(account));
    const QModelIndex media = table.model()->index(0, PublishRecordTable::MEDIA);
    EXPECT_EQ(media.data(Qt::ToolTipRole).toString(), media.data().toString());
    EXPECT_EQ(table.model()->index(0, PublishRecordTable::ACCOUNT).data(Qt::ToolTipRole).toString(), account);
}

// A 1280 by 720 window beside the expanded sidebar, in the program's own style, with long names, task names and
// paths: every name is whole, in two lines broken between its words where one is short, every caption can be read,
// and nothing scrolls sideways.
TEST_F(RecordsPage, ALaptopWindowShowsEveryNameWholeAndEveryCaption) {
    const ProgramStyle style;
    const QString task = folder.path("2026年货节短视频批量发布任务第1批.xlsx");
    for (int index = 0; index < 36; ++index) {
        // More rows than a table measures by itself.
        record(task, index, index % 2 ? RECORD_STATUS_FAILED : RECORD_STATUS_SUCCESS, long_account_name(index));
    }
    page.resize(1280 - 260 - 2 * 12, 720 - 2 * 12);
    QTest::qWait(100);

    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(names_cut(table, PublishRecordTable::ACCOUNT, true, true), IsEmpty());
    EXPECT_THAT(names_cut(table, PublishRecordTable::TASK, true, true), IsEmpty());
    EXPECT_THAT(cut_captions(table), IsEmpty());
    const QModelIndex media = table.model()->index(0, PublishRecordTable::MEDIA);
    EXPECT_EQ(media.data(Qt::ToolTipRole).toString(), media.data().toString());
}

// A laptop's window: the task names stand whole, in two lines broken between their words, beside the accounts' names,
// which break between their words as well; a path keeps its start and its file name.
TEST_F(RecordsPage, ALaptopWindowShowsTheEndsOfTaskNamesAndPathsAndWholeCaptions) {
    const ProgramStyle style;
    add_day_of_failures();
    show_at(1280, 720);

    expect_readable();
    EXPECT_THAT(names_cut(table, PublishRecordTable::TASK, true, true), IsEmpty());
    // The date and the time, each whole, the time under the date where the column is narrow.
    const QString date = table.model()->index(0, PublishRecordTable::TIME).data().toString().section(' ', 0, 0);
    EXPECT_LE(table.fontMetrics().horizontalAdvance(date), table.columnWidth(PublishRecordTable::TIME) - 2 * 3 - 6);
    const auto& search = shown_field<QLineEdit>(page, "搜索记录");
    EXPECT_GE(search.width(), shell::placeholder_width(search));
}

// A large screen has room for every task name and path whole, and for the reason's opening on its first line under a
// caption in one line; the reason takes what is left.
TEST_F(RecordsPage, ALargeScreenShowsWholeTaskNamesAndPaths) {
    const ProgramStyle style;
    add_day_of_failures();
    show_at(1740, 980);

    expect_readable();
    EXPECT_THAT(names_cut(table, PublishRecordTable::TASK, true), IsEmpty());
    EXPECT_THAT(names_cut(table, PublishRecordTable::MEDIA, true), IsEmpty());
    EXPECT_THAT(captions_broken_in_words(table, {"发布", "任务", "视频"}), IsEmpty());
    for (int row = 1; row < table.model()->rowCount(); row += 2) {
        const QStringList lines = shell::shown_lines(table, table.model()->index(row, PublishRecordTable::REASON));
        EXPECT_TRUE(lines.value(0).startsWith("上传超时")) << lines.join('|');
    }
}

}  // namespace
}  // namespace vantelo::test
