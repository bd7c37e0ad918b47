#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "authoring/pool/retry_match.h"
#include "authoring/pool/ui/task_pool_dialog.h"
#include "platform/files.h"
#include "shell/ui/elided_label.h"
#include "support/checks.h"
#include "support/shell/desk_fixture.h"
#include "support/shell/task_files.h"
#include "support/store/task_workbook.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using namespace authoring;
using testing::EndsWith;
using testing::IsEmpty;
using testing::StartsWith;

struct TaskPool : testing::Test, DeskFixture {
    void open() {
        dialog = std::make_unique<TaskPoolDialog>(task, desk.context, records);
        dialog->show();
        wait_for_refresh();
    }
    void wait_for_refresh() {
        ASSERT_TRUE(eventually([&] { return label("刷新进度").contains(QRegularExpression("^刷新(完成：|失败)")); }));
    }
    QString import() {
        press(*dialog, "刷新状态");
        wait_for_refresh();
        return label("刷新进度");
    }
    QString label(const QString& name) const { return shown_field<QLabel>(*dialog, name).text(); }
    QAbstractItemModel& model() const { return *dialog->findChild<QTableView*>()->model(); }
    QStringList column(int number) const {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row) texts << model().index(row, number).data().toString();
        return texts;
    }
    QStringList states() const { return column(TaskPoolTableModel::STATUS_COLUMN); }
    void record(int row, const QString& status, const QString& account = "甲") {
        records.add({.task_path = task,
                     .account_name = account,
                     .row_index = row,
                     .media_path = "/素材/记录.mp4",
                     .status = status});
    }

    const QString name = "任务.xlsx";
    const QString task = add_task("任务", {"甲", "甲", "甲", "甲"});
    std::unique_ptr<TaskPoolDialog> dialog;
};

TEST_F(TaskPool, StatesMoveLiveAndOnlyChangedCellsAreRedrawn) {
    record(0, RECORD_STATUS_FAILED);
    record(1, RECORD_STATUS_UNCONFIRMED);
    record(3, RECORD_STATUS_SUCCESS, "乙");
    store.set_task_progress(name, {2}, 4);
    open();
    EXPECT_THAT(states(), ElementsAre("发布异常", "待发布", "发布完成", "待发布"));

    std::vector<QRect> redrawn;
    QObject::connect(&model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        redrawn.emplace_back(QPoint(from.column(), from.row()), QPoint(to.column(), to.row()));
    });
    // A poll that opened the workbook would now fail.
    platform::remove_file(task);
    desk.jobs.set_row_publishing(name, 0, true);
    desk.jobs.set_row_publishing(name, 1, true);
    record(3, RECORD_STATUS_SUCCESS);
    ASSERT_TRUE(eventually([&] { return states()[3] == "发布完成"; }));
    EXPECT_THAT(states(), ElementsAre("发布异常", "发布中", "发布完成", "发布完成"));
    EXPECT_THAT(redrawn, ElementsAre(QRect(8, 1, 2, 1), QRect(8, 3, 2, 1)));
    EXPECT_EQ(label("总进度"), "总进度：3 / 4　完成 2　异常 1　待发布 1");

    EXPECT_EQ(import(), "刷新失败，原任务池内容已保留");
    EXPECT_EQ(prompts.last().title, "任务池刷新失败");
    EXPECT_EQ(model().rowCount(), 4);
}

TEST_F(TaskPool, APoolClosedInMidRefreshStaysSilent) {
    open();
    platform::remove_file(task);
    press(*dialog, "刷新状态");
    dialog->close();
    dialog.reset();
    prompts.shown.clear();
    EXPECT_TRUE(BackgroundJob::wait_for_all(20s));
    QCoreApplication::processEvents();
    EXPECT_THAT(prompts.titles(), ElementsAre());
}

TEST_F(TaskPool, EmptiedRowsStayListedAndAreNoEdit) {
    clear_task_row_contents(task, 0);
    open();
    clear_task_row_contents(task, 1);
    clear_task_row_contents(task, 2);
    record(0, RECORD_STATUS_SUCCESS);
    record(2, RECORD_STATUS_SUCCESS);
    store.set_task_progress(name, {0, 1}, 4);
    store.add_task_daily_published(name, 3, "甲");

    open();
    EXPECT_THAT(column(TaskPoolTableModel::MEDIA_COLUMN),
                ElementsAre("记录.mp4", "任务-1.mp4", "任务-2.mp4", "任务-3.mp4"));
    EXPECT_EQ(import(), "刷新完成：1 条，内容未变化");
    EXPECT_EQ(store.task_progress_snapshot(name).published(), 2);
    EXPECT_EQ(store.task_daily_published(name, 0, "甲"), 3);
}

TEST_F(TaskPool, ATimeCellAndATitleFilledInByARunAreNoEdit) {
    store.update_task_batch_settings(name, {.groupbuy_title = "双人餐"}, ACCOUNT_MODE_SEQUENTIAL, 1);
    run_openpyxl(task,
                 "import datetime\nbook = openpyxl.load_workbook(path)\nbook.active['I2'] = '团购'\n"
                 "book.active['R3'] = datetime.datetime(2030, 1, 2, 8, 30)\nbook.save(path)\nresult = 0");
    desk.starter.execute_task_file(task);
    const Turn turn = launch();
    records.upsert_task_rows(task, turn.job.task_rows);
    finish(turn);
    open();
    EXPECT_EQ(import(), "刷新完成：4 条，内容未变化");
}

TEST_F(TaskPool, AnEditedWorkbookBeginsANewRevision) {
    record(0, RECORD_STATUS_SUCCESS);
    store.set_task_progress(name, {0}, 4);
    store.set_task_error(name, {.reason = "旧的"});
    desk.jobs.set_state(shell::account_task_key(task, "甲"), shell::JobState::Abnormal);
    open();

    write_task_workbook(task, video_rows("/新素材", {"乙", "甲"}));
    EXPECT_EQ(import(), "刷新完成：2 条，内容变化已重置当前任务");
    EXPECT_EQ(store.task_progress_snapshot(name), (TaskProgress{{}, 2}));
    EXPECT_EQ(store.task_record_floor(name), records.max_record_id_for_task(task));
    EXPECT_FALSE(store.task_error(name));
    EXPECT_THAT(store.task_batch_accounts(name), ElementsAre("乙", "甲"));
    EXPECT_EQ(state(task), "未开始");
    EXPECT_THAT(log_text(), HasText("任务表格已重新扫描：任务.xlsx"));

    write_task_workbook(task, video_rows("/新素材", {"甲"}));
    EXPECT_THAT(import(), HasText("已重置"));
    EXPECT_THAT(states(), ElementsAre("待发布"));
    EXPECT_THAT(import(), HasText("内容未变化"));
}

TEST_F(TaskPool, NoImportUnderAJobThatWaitsForItsSmsCode) {
    desk.starter.execute_task_file(task);
    desk.jobs.set_state(launch().key, shell::JobState::WaitingForSms);
    open();
    write_task_workbook(task, video_rows("/新素材", {"甲"}));
    EXPECT_THAT(import(), HasText("4 条，内容未变化"));
    EXPECT_EQ(prompts.last().title, "任务正在执行");
}

TEST(RetryMatch, FindsTheRowOfAFailure) {
    TaskRows stored = video_rows("/素材/Clip", {"AB", "AB", "乙"});
    stored[0].set(TaskColumn::Caption, "快照");
    const RetryRowMatcher matcher(video_rows("/素材/Clip", {"AB", "AB", "乙", "AB"}), stored);
    const auto match = [&](const QString& account, int row, const QString& media) {
        return matcher.resolve_retry_failure_row({.account_name = account, .row_index = row, .media_path = media});
    };
    const std::vector<std::tuple<QString, int, QString, int>> cases{
        {"AB", 3, "/素材/Clip-3.mp4", 3},
        {"AB", 0, "/素材/Clip-1.mp4", 1},
        {"Ａ\u200bＢ ", 1, "\\素材\\x\\..\\clip-1.MP4", 1},
        {"AB", 1, " ", 1},
        {"AB", 2, "", -1},
        {"AB", 2, "/素材/Clip-2.mp4", -1},
        {"AB", 1, "/素材/别的.mp4", -1},
    };
    for (const auto& [account, row, media, expected] : cases) {
        EXPECT_EQ(match(account, row, media).value_or(TaskRow{.index = -1}).index, expected) << account << media;
    }
    EXPECT_EQ(match("AB", 0, "/素材/Clip-0.mp4"), stored[0]);
}

// The pool of a long task as it opens on a laptop's screen, in the program's style: the number, time, mount type and
// state are whole, the accounts and file names stand whole, broken between their words, the captions break only
// between theirs, and nothing scrolls sideways; columns without text give their room to the description.
TEST_F(TaskPool, ALaptopScreenShowsWholeNamesAndTheDescription) {
    const ProgramStyle style;
    QStringList accounts;
    for (int index = 0; index < 8; ++index) accounts << long_account_name(index);
    const QString long_task = add_task("2026年货节短视频批量发布任务第1批", accounts);
    records.add({.task_path = long_task,
                 .account_name = accounts[1],
                 .row_index = 1,
                 .media_path = folder.path("2026年货节短视频批量发布任务第1批-1.mp4"),
                 .status = RECORD_STATUS_FAILED,
                 .failure_stage = "上传视频",
                 .failure_reason = "上传超时：视频在十分钟内没有处理完成"});
    dialog = std::make_unique<TaskPoolDialog>(long_task, desk.context, records);
    dialog->show();
    wait_for_refresh();
    dialog->resize(1280, 720);
    QTest::qWait(100);

    const auto& table = *dialog->findChild<QTableView*>();
    using enum TaskPoolTableModel::Column;
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(captions_broken_in_words(table, {"视频/", "发布", "挂载", "任务", "失败"}), IsEmpty());
    for (const auto column : {NUMBER_COLUMN, TIME_COLUMN, MOUNT_TYPE_COLUMN, STATUS_COLUMN}) {
        EXPECT_THAT(short_values_cut(table, column), IsEmpty());
    }
    // The accounts and the file names stand whole, broken between their words.
    EXPECT_THAT(names_cut(table, ACCOUNT_COLUMN, true, true), IsEmpty());
    EXPECT_THAT(names_cut(table, MEDIA_COLUMN, true, true), IsEmpty());
    // A failure's stage is whole.
    EXPECT_EQ(table.model()->index(1, FAILURE_COLUMN).data().toString(), "上传视频");
    EXPECT_THAT(short_values_cut(table, FAILURE_COLUMN), IsEmpty());
    // The description is whole in the row's lines: the topic and the mount value, empty here, hold no more than
    // their captions.
    EXPECT_THAT(cells_not_painted_whole(table, CAPTION_COLUMN), IsEmpty());
    EXPECT_THAT(free_text_broken(table, CAPTION_COLUMN), IsEmpty());
    // At the dialog's least size, on a smaller screen, nothing scrolls sideways either: the accounts stay whole, a
    // file name keeps its start and its end, and the description still shows its first words.
    dialog->resize(dialog->minimumSize());
    QTest::qWait(100);
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(names_cut(table, ACCOUNT_COLUMN, true, true), IsEmpty());
    EXPECT_THAT(names_cut(table, MEDIA_COLUMN, false, true), IsEmpty());
    for (const auto column : {NUMBER_COLUMN, TIME_COLUMN, MOUNT_TYPE_COLUMN, STATUS_COLUMN}) {
        EXPECT_THAT(short_values_cut(table, column), IsEmpty());
    }
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        const QString shown = painted_lines(table, row, CAPTION_COLUMN).join("").remove(QChar(0x2026));
        EXPECT_GE(shown.size(), 8) << shown.toStdString();
    }
    // There the title gives way to the summary beside it, keeping the workbook's start and its end.
    const auto& title = *dialog->findChild<shell::ElidedLabel*>();
    const auto& summary = *dialog->findChild<QLabel*>("title");
    EXPECT_THAT(title.shown_text().toStdString(), testing::AllOf(StartsWith("任务池：2026"), EndsWith("第1批.xlsx")));
    EXPECT_LE(title.geometry().right(), summary.geometry().left());
    EXPECT_GE(summary.width(), summary.sizeHint().width());
    dialog->resize(1280, 720);
    QTest::qWait(100);
    // An empty column is no wider than its caption needs.
    EXPECT_LE(table.columnWidth(TOPIC_COLUMN), table.horizontalHeader()->sectionSizeHint(TOPIC_COLUMN) + 30);
}

}  // namespace
}  // namespace vantelo::test
