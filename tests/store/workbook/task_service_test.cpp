#include "store/workbook/task_service.h"

#include <QFileInfo>
#include <QUrl>
#include <future>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "store/workbook/task_sheet.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/paths.h"
#include "support/store/task_workbook.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using enum TaskColumn;

class TaskWorkbooks : public testing::Test {
protected:
    static QStringList videos(int count) {
        QStringList files;
        for (int number = 0; number < count; ++number) files << fmt("/v/{}.mp4", number);
        return files;
    }

    QString generate(int count, const QString& name = {}) const {
        return service.generate({.task_name = name, .content = content, .scanned_files = videos(count)});
    }

    void update(const QString& path, AccountColumn accounts, const std::set<int>& completed = {}) const {
        update_task_configuration(WorkbookEditLock(path), content, accounts, completed, clock);
    }

    static QString column(const QString& path, TaskColumn wanted) {
        QStringList texts;
        for (const TaskRow& row : TaskService::read_task(path)) texts << row.text(wanted);
        return texts.join('|');
    }

    void publish_daily_at_noon() {
        content.settings.publish_mode = PUBLISH_MODE_TIMED;
        content.settings.timed_hour_counts[12] = 1;
        content.settings.timed_start_date = "2026-03-11";
    }

    QString saved_by_libreoffice(const QString& statements) const {
        run_openpyxl(dir.path("表.xlsx"),
                     "book = openpyxl.Workbook()\nsheet = book.active\n" + statements + "\nbook.save(path)");
        platform::run_process(
            {.program = "soffice",
             .arguments = {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.path("office")).toEncoded(), "--headless",
                           "--convert-to", "xlsx", "--outdir", service.task_dir(), dir.path("表.xlsx")},
             // Without a UTF-8 character set it hangs on the Chinese names.
             .environment = platform::utf8_locale_environment()},
            300s);
        return service.task_path_for_name("表");
    }

    TempDir dir;
    TestClock clock;
    TaskService service{dir.path(), dir.path(), clock};
    TaskContent content{.accounts = {"A", "B"}};
};

TEST_F(TaskWorkbooks, GeneratedRowsAndLayoutAreReadByOpenpyxl) {
    const QString first_cover = dir.write("封面/1.jpg", "");
    const QString second_cover = dir.write("封面/2.jpg", "");
    content.defaults = {
        {VerticalCover, dir.path("封面")}, {MountType, "位置"}, {MountValue, "POI({1}{东湖})POI({2}{西塔})"}};
    content.music_names = QStringList{" x ", "", "y"};
    content.copywriting_items = {{.caption = "=去西塔"}, {.caption = "去东湖"}};
    publish_daily_at_noon();

    const QString path = generate(3);

    EXPECT_EQ(file_name(path), "A等2个账号.xlsx");
    EXPECT_EQ(column(path, Account), "A|A|B");
    EXPECT_EQ(column(path, VerticalCover), fmt("{}|{}|{}", first_cover, second_cover, first_cover));
    EXPECT_EQ(column(path, Music), "x|y|x");
    EXPECT_EQ(column(path, MountValue), "POI({2}{西塔})|POI({1}{东湖})|POI({2}{西塔})");
    EXPECT_EQ(column(path, PublishTime), "2026-03-11 12:01|2026-03-12 12:01|2026-03-11 12:01");
    EXPECT_EQ(to_texts(openpyxl_rows(path)[0]), TASK_HEADERS);
    EXPECT_EQ(
        ask_openpyxl(path, R"([sheet['C2'].value, sheet['C2'].data_type, sheet.freeze_panes, sheet.auto_filter.ref,
        sheet['R1'].font.b, sheet['R2'].font.b, sheet.column_dimensions['B'].width,
        [[str(v.sqref), v.formula1[:5]] for v in sheet.data_validations.dataValidation]])"),
        parse_json(R"(["=去西塔", "s", "A2", "A1:R4", true, false, 52,
        [["I2:I2000", "\"位置,购"], ["J2:J2000", "\"无,打卡"], ["K2:K2000", "\"无,本地"]]])"));
}

TEST_F(TaskWorkbooks, TheTemplateDecidesTheLookOfAllRows) {
    const QString shipped = source_path("assets/任务表格模板.xlsx");
    EXPECT_EQ(to_texts(openpyxl_rows(shipped)[0]), TASK_HEADERS);
    dir.write("assets/任务表格模板.xlsx", platform::read_file(shipped));
    run_openpyxl(service.template_path(), R"(
book = openpyxl.load_workbook(path)
sheet = book.active
sheet['C2'].font = openpyxl.styles.Font(i=True)
sheet['B9'], sheet['T3'] = '样例', '备注'
sheet['A1'].comment = openpyxl.comments.Comment('说明', '')
book.save(path))");

    const QString path = generate(3);

    EXPECT_EQ(column(path, Media), videos(3).join('|'));
    EXPECT_EQ(ask_openpyxl(path, "[sheet['C4'].font.i, sheet['T3'].value, sheet['A1'].comment.author]"),
              parse_json(R"([true, "备注", "用户"])"));
}

// A large sheet is written and deflated in pieces side by side; the file must still be one sound entry, row for row.
TEST_F(TaskWorkbooks, ALargeTaskReadsBackExactlyHereAndInOpenpyxl) {
    dir.write("assets/任务表格模板.xlsx", platform::read_file(source_path("assets/任务表格模板.xlsx")));
    content.accounts = QStringList{"A", "B", "C"};
    content.defaults = {{MountType, "位置"}};
    content.music_names = QStringList{"甲", "乙 & <丙>"};
    for (int number = 0; number < 7; ++number) {
        content.copywriting_items.push_back(
            {.caption = fmt("第{}条\n\"文案\" & <{}>", number, QString(number, '=')), .topic = fmt("话题{}", number)});
    }
    constexpr int ROWS = 6000;

    const QString path = generate(ROWS);

    const TaskRows ours = TaskService::read_task(path);
    ASSERT_EQ(ours.size(), ROWS);
    const Json theirs = run_openpyxl(path, R"(
import zipfile
assert zipfile.ZipFile(path).testzip() is None
sheet = openpyxl.load_workbook(path, read_only=True).active
result = [[cell.value for cell in row[:18]] for row in sheet.iter_rows(min_row=2)])");
    ASSERT_EQ(theirs.size(), ROWS);
    QStringList media;
    for (int index = 0; index < ROWS; ++index) {
        QStringList cells;
        for (int column = 0; column < TASK_COLUMN_COUNT; ++column) {
            cells << ours[index].text(static_cast<TaskColumn>(column));
        }
        ASSERT_EQ(to_texts(theirs[index]), cells) << "row " << index + FIRST_DATA_ROW;
        media << ours[index].media();
    }
    EXPECT_EQ(media, videos(ROWS));
    EXPECT_EQ(ours[2].text(Caption), "第2条\n\"文案\" & <==>");
    EXPECT_EQ(ours.back().text(Music), "乙 & <丙>");
}

TEST_F(TaskWorkbooks, AFailedGenerationLeavesNothingAndOverwritesNothing) {
    const QString path = generate(1, "  a/b?.  ");
    EXPECT_THAT(thrown_message<FileExistsError>([&] { generate(2, "a_b_"); }), HasText("任务“a_b_”已经存在"));
    EXPECT_EQ(thrown_message([&] { generate(1, "?? ?."); }), "任务名称不能只包含文件名禁用字符。");
    EXPECT_THAT(thrown_message([&] { generate(0); }), HasText("没有可发布的视频"));
    content.settings.publish_mode = PUBLISH_MODE_TIMED;
    EXPECT_THROW(generate(1), ValueError);
    content.accounts.clear();
    EXPECT_EQ(thrown_message([&] { generate(1); }), "至少选择一个账号。");

    EXPECT_THAT(dir.list("任务表格目录"), ElementsAre("a_b_.xlsx"));
    EXPECT_EQ(column(path, Account), "A");
}

TEST_F(TaskWorkbooks, TheListHoldsOnlyTasksAndCleaningDoesNotReorderIt) {
    const auto let_file_times_advance = [&] {
        const QDateTime before = platform::creation_time(dir.write("before", ""));
        eventually([&] { return QFileInfo(dir.write("after", "x")).lastModified() > before; });
        QFile::remove(dir.path("before"));
    };
    const QString older = generate(2, "z");
    let_file_times_advance();
    const QString newer = generate(2, "a");
    let_file_times_advance();
    for (const char* name : {"~$a.xlsx", ".a.edit-backup.1.f.xlsx"}) dir.write(QString("任务表格目录/") + name, "");

    clear_task_row_contents(older, 0);
    EXPECT_THAT(service.task_files(), ElementsAre(older, newer));
    EXPECT_EQ(platform::read_file(older + ".lock"), QByteArray(1, '\0'));
    const std::vector<TaskFile> listed = service.listed_task_files();
    ASSERT_EQ(listed.size(), 2);
    for (const TaskFile& task : listed)
        EXPECT_EQ(task.modified, QFileInfo(task.path).lastModified().toMSecsSinceEpoch()) << task.path;
    // Only where names ignore case is this still the lock file of the workbook.
    ASSERT_TRUE(QFile::rename(older + ".lock", older + ".LOCK"));
    EXPECT_THAT(service.task_files(), WINDOWS_BUILD ? ElementsAre(older, newer) : ElementsAre(newer, older));
    ASSERT_TRUE(QFile::rename(older + ".LOCK", older + ".lock"));

    QFile::remove(older);
    generate(2, "z");
    EXPECT_THAT(service.task_files(), ElementsAre(newer, older));
    EXPECT_THAT(thrown_message([&] { TaskService::read_task(service.task_dir() + "/~$a.xlsx"); }),
                HasText("临时锁文件"));
}

TEST_F(TaskWorkbooks, ClearingEmptiesOnlyRowsThatHoldThePost) {
    const QString path = generate(6);
    const auto request = [](int id, const char* account, const char* media) {
        return TaskRowCleanup{.row_index = id, .account_name = account, .media_path = media};
    };

    const RowClearingResult result =
        clear_task_rows_contents(path, {request(0, " B ", "/v/../v/4.mp4"), request(4, "B", "/v/4.mp4"),
                                        request(1, "", "/v/1.mp4"), request(2, "B", "/v/2.mp4")});

    EXPECT_THAT(result.cleared_excel_rows, ElementsAre(6, 3));
    EXPECT_THAT(result.missing_requests, ElementsAre(request(4, "B", "/v/4.mp4"), request(2, "B", "/v/2.mp4")));
    EXPECT_EQ(column(path, Media), "/v/0.mp4|/v/2.mp4|/v/3.mp4|/v/5.mp4");
    EXPECT_EQ(task_rows_total(TaskService::read_task(path)), 6);
    EXPECT_THAT(thrown_message([&] { clear_task_row_contents(path, 1); }), HasText("没有找到"));
}

TEST_F(TaskWorkbooks, AFailedEditLeavesTheFileAsItWas) {
    const QString path = generate(2);
    const QByteArray whole = platform::read_file(path);
    content.settings.publish_mode = PUBLISH_MODE_TIMED;
    for (const QByteArray& bytes : {whole, whole.left(whole.size() / 2), xlsx::Workbook::create().to_bytes()}) {
        platform::write_file(path, bytes);
        EXPECT_THROW(update(path, AccountColumn::DealAgain), ValueError);
        EXPECT_THROW(replace_task_materials(WorkbookEditLock(path), content, videos(1)), ValueError);
        EXPECT_THROW(clear_task_row_contents(path, 7), ValueError);
        EXPECT_EQ(platform::read_file(path), bytes);
    }
}

TEST_F(TaskWorkbooks, AnUpdateSparesCompletedRowsAndPreservedColumns) {
    content.defaults = {{Caption, "旧"}, {Topic, "旧题"}, {StarTask, "9"}, {ProductName, "货"}};
    const QString path = generate(4);
    content.defaults = {{Caption, "新"}, {Topic, "新题"}};
    content.preserve_headers = {Topic};
    content.music_names = QStringList{"x", "y"};
    publish_daily_at_noon();

    update(path, AccountColumn::Keep, {0});

    EXPECT_EQ(column(path, Account), "A|A|B|B");
    EXPECT_EQ(column(path, Caption), "旧|新|新|新");
    EXPECT_EQ(column(path, Topic), "旧题|旧题|旧题|旧题");
    EXPECT_EQ(column(path, StarTask), "9|||");
    EXPECT_EQ(column(path, ProductName), "货|货|货|货");
    EXPECT_EQ(column(path, Music), "|y|x|y");
    EXPECT_EQ(column(path, PublishTime), "立即发布|2026-03-12 12:01|2026-03-11 12:01|2026-03-12 12:01");

    content.accounts = QStringList{"C", "D"};
    update(path, AccountColumn::DealAgain, {0});
    EXPECT_EQ(column(path, Account), "A|C|D|C");
}

TEST_F(TaskWorkbooks, OneLockCoversARebuildAndAnUpdate) {
    content.copywriting_items = {{.caption = "一"}, {.caption = "二"}, {.caption = "三"}};
    const QString path = generate(8);
    clear_task_rows_contents(path, {{.row_index = 0}, {.row_index = 3}});
    content.accounts = QStringList{"A", "C"};
    content.preserve_headers = {Caption};

    const WorkbookEditLock lock(path);
    replace_task_materials(lock, content, {}, AccountMaterials{{"A", {"p", "q", "r"}}, {"C", {"s"}}});
    update_task_configuration(lock, content, AccountColumn::Keep);

    EXPECT_EQ(column(path, Account), "A|A|A|C");
    EXPECT_EQ(column(path, Caption), "二|三||");
    EXPECT_EQ(ask_openpyxl(path, "[sheet.max_row, sheet.auto_filter.ref]"), parse_json(R"([5, "A1:R5"])"));
    EXPECT_EQ(thrown_message<TimeoutError>([&] { WorkbookEditLock(path, 200ms, clock); }),
              "等待任务表格写入锁超时：A等2个账号.xlsx");
    EXPECT_GE(clock.monotonic(), 1s);
}

// The parameter is the number of columns: the current layout, or the older one.
class OperatorsWorkbook : public TaskWorkbooks, public testing::WithParamInterface<int> {};

TEST_P(OperatorsWorkbook, KeepsAllThatAnEditDoesNotTouch) {
    const bool older = GetParam() == 16;
    const QStringList headers =
        older ? TASK_HEADERS.mid(0, 13) + QStringList{LEGACY_GROUPBUY_TITLE_HEADER, "智能推荐", "发布时间"}
              : TASK_HEADERS;
    const QString path = saved_by_libreoffice("headers = " + QString(dump_json(headers)) + R"(
import datetime
sheet.append(headers)
for n in range(3):
    sheet.append(['A', f'/v/{n}.mp4', '="算"&A2'] + [None] * 10 + ['套餐'])
    sheet.cell(n + 2, len(headers), datetime.datetime(2026, 4, 1, 8, 30))
sheet['B2'].fill = openpyxl.styles.PatternFill('solid', fgColor='FFFFFF00')
sheet['B3'].comment = openpyxl.comments.Comment('批注', '我')
book.create_sheet('别的')['A1'] = '=6*7')");
    const TaskRow first = TaskService::read_task(path).at(0);
    EXPECT_EQ(first.text(Caption), "算A");
    EXPECT_EQ(first.text(GroupbuyTitle), "套餐");
    EXPECT_TRUE(first.cell(PublishTime) == TaskCell(QDateTime(QDate(2026, 4, 1), QTime(8, 30))));

    clear_task_row_contents(path, 0, "A", "/v/0.mp4");
    content.defaults = {{Caption, "新"}, {GroupbuyTitle, "新套餐"}};
    update(path, AccountColumn::DealAgain, {1});

    EXPECT_EQ(column(path, PublishTime), "2026-04-01 08:30:00|立即发布");
    EXPECT_EQ(TaskService::read_task(path).at(1).text(GroupbuyTitle), "新套餐");
    EXPECT_EQ(ask_openpyxl(path, R"([sheet['B2'].value, sheet['B2'].fill.fgColor.rgb, sheet['B3'].comment.text,
        sheet['C3'].value, sheet['C4'].value, sheet['N3'].value, book['别的']['A1'].value, sheet.freeze_panes])"),
              parse_json(R"([null, "FFFFFF00", "批注", "=\"算\"&A2", "新", "套餐", "=6*7", "A2"])"));
    const QStringList added = {task_header(GroupbuyTitle), task_header(StorePromotion), task_header(Suppliers)};
    EXPECT_EQ(to_texts(openpyxl_rows(path)[0]), older ? headers + added : headers);
}

INSTANTIATE_TEST_SUITE_P(SavedByLibreOffice, OperatorsWorkbook, testing::Values(18, 16));

TEST_F(TaskWorkbooks, ProcessesAndThreadsLoseNoClearAndTearNoRead) {
    const QString path = generate(17);
    std::vector<std::future<void>> writers;
    for (int first = 0; first < 16; first += 4) {
        writers.push_back(std::async(std::launch::async, [=] {
            QStringList ids;
            for (int id = first; id < first + 4; ++id) ids << QString::number(id);
            if (first < 8) {
                platform::run_process({test_program("workbook_child"), QStringList{"clear", path} + ids}, 120s);
            } else {
                for (const QString& id : ids) clear_task_row_contents(path, id.toInt());
            }
        }));
    }
    size_t left = 17;
    for (std::future<void>& writer : writers) {
        while (writer.wait_for(1ms) != std::future_status::ready) {
            const size_t seen = TaskService::read_task(path).size();
            EXPECT_LE(seen, std::exchange(left, seen));
        }
        writer.get();
    }
    EXPECT_EQ(column(path, Media), "/v/16.mp4");
}

TEST_F(TaskWorkbooks, AKillInMidSaveLeavesAnIntactWorkbookAFreeLockAndNoExtraTask) {
    const QString path = generate(50);
    const auto saving = [&] { return dir.list("任务表格目录").size() > 2; };
    for (const Deadline deadline(120s); !saving() && !deadline.expired();) {
        const auto child = platform::Process::start({test_program("workbook_child"), {"keep-saving", path}});
        while (!saving() && child.running()) std::this_thread::yield();
        child.kill();
        ASSERT_TRUE(child.wait(60s));
    }
    ASSERT_TRUE(saving());

    EXPECT_THAT(service.task_files(), ElementsAre(path));
    EXPECT_EQ(clear_task_row_contents(path, 49), 51);
    EXPECT_EQ(column(path, Media), videos(49).join('|'));
}

}  // namespace
}  // namespace vantelo::test
