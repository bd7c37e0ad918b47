#include "authoring/wizard/ui/publish_task_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCodec>

#include "base/background_job.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/ui/appearance.h"
#include "shell/ui/elided_label.h"
#include "shell/ui/name_lines.h"
#include "shell/ui/natural_label.h"
#include "store/workbook/edit_lock.h"
#include "support/checks.h"
#include "support/http_server.h"
#include "support/paths.h"
#include "support/shell/fake_prompts.h"
#include "support/store/task_workbook.h"
#include "support/temp_dir.h"
#include "support/videos.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using authoring::PublishTaskDialog;

const QString NEXT = "下一步 →";
const QString WORKBOOK = "新品.xlsx";

class TaskWizard : public testing::Test {
protected:
    TaskWizard() {
        shell::apply_appearance(paths);
        for (const char* name : {"甲", "乙", "丙"}) {
            Account account;
            account.name = name;
            account.profile_dir = dir.path(name);
            account.status = ACCOUNT_STATUS_LOGGED_IN;
            store.upsert_account(account);
        }
        for (int number = 1; number <= 7; ++number) dir.write(fmt("videos/{}.mp4", number), small_video());
    }
    ~TaskWizard() override {
        wizard.reset();
        BackgroundJob::wait_for_all(60s);
    }

    void open(const QString& edit_path = {}) {
        wizard = std::make_unique<PublishTaskDialog>(
            authoring::WizardContext{store, tasks, records, jobs, prompts, system_clock(), paths, endpoints, "42"},
            authoring::AddLocationPrompt(), edit_path);
        wizard->show();
        if (edit_path.isEmpty()) field<QLineEdit>("任务名称").setText("新品");
    }
    template <typename Field>
    Field& field(const QString& name) {
        return shown_field<Field>(*wizard, name);
    }
    // One of the long names that laptops' windows must show whole, logged in.
    Account long_account(int index) {
        Account account;
        account.name = long_account_name(index);
        account.profile_dir = dir.path(fmt("long-{}", index));
        account.status = ACCOUNT_STATUS_LOGGED_IN;
        return account;
    }
    void click(const QString& caption) { shown_button(*wizard, caption).click(); }
    void wait_until_idle() {
        QCoreApplication::processEvents();
        ASSERT_TRUE(eventually([&] { return shown_button(*wizard, NEXT).isEnabled(); }));
    }
    void next(int steps = 1) {
        while (steps-- > 0) click(NEXT);
    }
    void show_tab(int index) { wizard->findChild<QTabWidget*>()->setCurrentIndex(index); }
    void choose_folder(const QString& name) {
        prompts.answers = QStringList{dir.path(name)};
        click("选择文件夹");
        wait_until_idle();
    }
    // The title of the box that ends it.
    QString finish(const QString& button) {
        prompts.shown.clear();
        click(button);
        EXPECT_TRUE(eventually([&] { return !prompts.shown.empty(); }));
        return prompts.last().title;
    }
    QString generate() { return finish("确认设置并生成任务表格 →"); }
    QString save() { return finish("保存任务设置"); }

    void create_video_task() {
        open();
        next(2);
        choose_folder("videos");
        next();
        ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
    }

    // As openpyxl reads it.
    QStringList column(TaskColumn column) const {
        QStringList texts;
        for (const Json& row : openpyxl_rows(workbook)) texts << to_text(row[static_cast<size_t>(column)]);
        texts.removeAll({});
        return texts.mid(1);
    }

    void serve_cloud_task(int videos) {
        service.routes().Get("/queryVideoEditList", [](const auto&, auto& response) {
            reply_json(response, parse_json(R"({"total":1,"rows":[{"id":"7","taskName":"夏季","completeNum":3}]})"));
        });
        service.routes().Get("/queryVideoDetails", [videos](const auto&, auto& response) {
            Json rows = Json::array();
            for (int number = 0; number < videos; ++number) {
                rows.push_back(fmt("https://127.0.0.1/{}.mp4", number));
            }
            reply_json(response, {{"total", videos}, {"rows", rows}});
        });
        service.start();
        endpoints.cloud_base_url = service.url();
        endpoints.ca_file = test_ca_file();
    }
    void choose_cloud_task() {
        open();
        click("云端剪辑素材\n同步云剪辑已完成的云端成片");
        next(2);
        wait_until_idle();
        click("全选可用");
        next();
    }

    TempDir dir;
    shell::AppPaths paths{source_path(""), dir.path()};
    JsonStore store{dir.path("config.json")};
    TaskService tasks{dir.path(), dir.path()};
    PublishRecordStore records{dir.path("records.db")};
    shell::JobTable jobs{store};
    FakePrompts prompts;
    HttpServer service{HttpServer::Scheme::Https};
    Endpoints endpoints;
    const QString workbook = tasks.task_path_for_name("新品");
    std::unique_ptr<PublishTaskDialog> wizard;
};

TEST_F(TaskWizard, CreatesATimedTaskThatAnUntouchedEditLeavesAsItIs) {
    open();
    next();
    field<QPushButton>("丙：上移").click();
    next();
    choose_folder("videos");
    next();
    show_tab(1);
    click("AI 批量生成");
    click("批量导入文案");
    EXPECT_EQ(generate(), "文案池为空");
    const QByteArray captions = QTextCodec::codecForName("GB18030")->fromUnicode(QString("文案,话题\n春,花\n秋,月\n"));
    prompts.answers << dir.write("captions.csv", captions);
    click("导入 XLSX / CSV / TXT");
    show_tab(3);
    field<QComboBox>("视频发布模式").setCurrentText(PUBLISH_MODE_TIMED);
    EXPECT_EQ(generate(), "缺少定时时刻");
    field<QSpinBox>("09点").setValue(1);
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;

    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(column(TaskColumn::Account).join(""), "甲甲甲丙丙乙乙");
    EXPECT_EQ(column(TaskColumn::Caption).join(""), "春秋春秋春秋春");
    EXPECT_THAT(column(TaskColumn::PublishTime), AllOf(testing::SizeIs(7), testing::Each(HasText(" 09:"))));
    EXPECT_EQ(records.task_row_count(workbook), 7);
    EXPECT_EQ(store.task_progress_snapshot(WORKBOOK).total, 7);

    const Json rows = openpyxl_rows(workbook);
    const TaskBatch batch = store.task_batch(WORKBOOK).value();
    open(workbook);
    next(3);
    ASSERT_EQ(save(), "保存完成") << prompts.last().text;
    EXPECT_THAT(prompts.last().text, HasText("素材分配保持不变"));
    EXPECT_EQ(openpyxl_rows(workbook), rows);
    EXPECT_EQ(store.task_batch(WORKBOOK)->settings.to_json(), batch.settings.to_json());
    EXPECT_EQ(store.task_batch(WORKBOOK)->accounts, batch.accounts);

    open();
    next();
    EXPECT_EQ(prompts.last().title, "任务名称已存在");
}

// Escape is also pressed to leave a list or a field: it closes an untouched edit at once, and asks before it drops one
// that was changed.
TEST_F(TaskWizard, EscapeAsksBeforeItDropsAnEditsChanges) {
    create_video_task();
    const Json saved = store.task_batch(WORKBOOK)->settings.to_json();
    open(workbook);
    QTest::keyClick(wizard.get(), Qt::Key_Escape);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_FALSE(prompts.titles().contains("放弃修改"));

    open(workbook);
    next(3);
    show_tab(3);
    field<QComboBox>("视频发布模式").setCurrentText(PUBLISH_MODE_TIMED);
    for (const bool discard : {false, true}) {
        prompts.answer_yes = discard;
        prompts.shown.clear();
        QTest::keyClick(wizard.get(), Qt::Key_Escape);
        EXPECT_EQ(prompts.titles(), QStringList{"放弃修改"});
        EXPECT_EQ(wizard->isVisible(), !discard);
    }
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_EQ(store.task_batch(WORKBOOK)->settings.to_json(), saved);
}

TEST_F(TaskWizard, AFailedEditPutsEveryWorkbookBack) {
    create_video_task();
    const QString broken = join_path(tasks.task_dir(), "旧.xlsx");
    platform::write_file(broken, "no workbook");
    store.register_task_batch("新品", {WORKBOOK, "旧.xlsx"}, ACCOUNT_MODE_SEQUENTIAL, 1,
                              store.task_batch(WORKBOOK)->settings, {"甲", "乙", "丙"});
    const QByteArray before = platform::read_file(workbook);

    open(workbook);
    next(3);
    show_tab(1);
    field<QPlainTextEdit>("统一文案").setPlainText("新文案");
    EXPECT_EQ(save(), "保存失败");
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(platform::read_file(workbook), before);
    EXPECT_EQ(store.task_batch(WORKBOOK)->settings.caption, "");
    EXPECT_THAT(QDir(tasks.task_dir()).entryList(QDir::Files | QDir::Hidden), testing::Each(Not(HasText("backup"))));
}

TEST_F(TaskWizard, NoRowCleanUpFallsBetweenAnEditsBackupAndItsCommit) {
    create_video_task();
    const QString second = join_path(tasks.task_dir(), "旧.xlsx");
    platform::copy_file(workbook, second);
    store.register_task_batch("新品", {WORKBOOK, "旧.xlsx"}, ACCOUNT_MODE_SEQUENTIAL, 1,
                              store.task_batch(WORKBOOK)->settings, {"甲", "乙", "丙"});
    const QByteArray before = platform::read_file(workbook);

    // The edit writes the first workbook and then has to wait for the second.
    std::optional<WorkbookEditLock> clean_up(std::in_place, second);
    open(workbook);
    next(3);
    show_tab(1);
    field<QPlainTextEdit>("统一文案").setPlainText("新文案");
    prompts.shown.clear();
    click("保存任务设置");
    ASSERT_TRUE(eventually([&] { return platform::read_file(workbook) != before; }));
    EXPECT_THROW(WorkbookEditLock(workbook, 1s), TimeoutError);

    clean_up.reset();
    ASSERT_TRUE(eventually([&] { return !prompts.shown.empty(); }));
    EXPECT_EQ(store.task_batch(WORKBOOK)->settings.caption, "新文案");
    EXPECT_NO_THROW(WorkbookEditLock(workbook, 1s));
}

TEST_F(TaskWizard, ATypedFolderIsScannedAndRebuildsTheTaskAboveItsOldRecords) {
    create_video_task();
    PublishRecord record;
    record.task_path = workbook;
    const qint64 record_id = records.add(record);
    store.set_task_progress(WORKBOOK, {0}, 7);
    store.add_task_daily_published(WORKBOOK, 1, "甲");
    for (const char* name : {"a", "b", "c", "d"}) dir.write(fmt("other/{}.mp4", name), small_video());

    open(workbook);
    next(2);
    field<QLineEdit>("素材总文件夹").setText(dir.path("other"));
    next();
    wait_until_idle();
    next();
    ASSERT_EQ(save(), "保存完成") << prompts.last().text;
    EXPECT_EQ(column(TaskColumn::Account).join(""), "甲甲乙丙");
    EXPECT_THAT(column(TaskColumn::Media), testing::Each(HasText("other")));
    EXPECT_EQ(store.task_progress_snapshot(WORKBOOK), (TaskProgress{{}, 4}));
    EXPECT_EQ(store.task_record_floor(WORKBOOK), record_id);
    EXPECT_EQ(store.task_daily_published(WORKBOOK, 0, "甲"), 1);
}

TEST_F(TaskWizard, EmptyAndFalseVideosAreNamedAndLeftOutOfTheTask) {
    dir.write("videos/sub/空.mp4", "");
    dir.write("videos/sub/文本.mp4", "hello world\n");
    open();
    next(2);
    choose_folder("videos");
    EXPECT_EQ(prompts.last().title, "部分视频不可用");
    EXPECT_THAT(prompts.last().text, AllOf(HasText(dir.path("videos/sub/空.mp4") + "（文件为空（0 字节））"),
                                           HasText(dir.path("videos/sub/文本.mp4") + "（不是视频文件")));
    QStringList labels;
    for (const QLabel* label : wizard->findChildren<QLabel*>()) labels << label->text();
    EXPECT_THAT(labels.join('\n'), HasText("共发现 7 个可用视频（另有 2 个视频文件不可用，未计入）"));
    next();
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
    EXPECT_THAT(column(TaskColumn::Media), AllOf(testing::SizeIs(7), testing::Each(Not(HasText("空")))));
}

TEST_F(TaskWizard, AnIntervalThatCannotBeReadKeepsTheLastGoodOne) {
    open();
    next(2);
    choose_folder("videos");
    next();
    show_tab(3);
    auto& interval = field<QLineEdit>("视频发布间隔（秒）");
    const auto retype = [&](const char* text) {
        interval.setFocus();
        interval.selectAll();
        QTest::keyClicks(&interval, text);
        QTest::keyClick(&interval, Qt::Key_Tab);
    };
    retype("20-40");
    retype("abc");
    const auto* message = wizard->findChild<QLabel*>("fieldError");
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isVisible());
    EXPECT_THAT(message->text(), AllOf(HasText("“abc”不是有效的发布间隔"), HasText("仍按“20-40”执行")));
    EXPECT_EQ(interval.text(), "20-40");
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
    EXPECT_EQ(store.task_batch(WORKBOOK)->settings.interval, "20-40");
}

TEST_F(TaskWizard, AFolderWithoutAVideoKeepsTheMaterialStep) {
    dir.write("文档/说明.txt", "说明");
    dir.write("文档/文本.mp4", "hello world\n");
    open();
    next(2);
    choose_folder("文档");
    next();
    EXPECT_EQ(prompts.last().title, "没有可用视频");
    EXPECT_THAT(prompts.last().text, HasText("文件夹“" + dir.path("文档") + "”及其子文件夹中没有可用的视频文件"));
    EXPECT_TRUE(field<QLineEdit>("素材总文件夹").isVisible());

    choose_folder("videos");
    next();
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
}

TEST_F(TaskWizard, AnUnreadableVideoIsNamedAndLeftOutOfTheTask) {
    const auto unreadable = dir.write_unreadable("videos/锁住.mp4");
    if (!unreadable) GTEST_SKIP() << "this system has no file that this process cannot read";
    open();
    next(2);
    choose_folder("videos");
    EXPECT_EQ(prompts.last().title, "部分视频不可用");
    EXPECT_THAT(prompts.last().text, HasText(*unreadable + "（文件无法读取（没有读取权限或正被其他程序占用））"));
    QStringList labels;
    for (const QLabel* label : wizard->findChildren<QLabel*>()) labels << label->text();
    EXPECT_THAT(labels.join('\n'), HasText("共发现 7 个可用视频（另有 1 个视频文件不可用，未计入）"));
}

TEST_F(TaskWizard, EnterInATypedFolderScansItAndPressesNoButton) {
    open();
    next(2);
    auto& folder = field<QLineEdit>("素材总文件夹");
    folder.setText(dir.path("videos"));
    QTest::keyClick(&folder, Qt::Key_Return);
    wait_until_idle();
    QStringList labels;
    for (const QLabel* label : wizard->findChildren<QLabel*>()) labels << label->text();
    EXPECT_THAT(labels.join('\n'), HasText("共发现 7 个可用视频"));
    EXPECT_TRUE(prompts.shown.empty()) << prompts.last().title;
    EXPECT_TRUE(folder.isVisible());
}

TEST_F(TaskWizard, TheMaterialStepShowsTheNameThatTheWorkbookGets) {
    open();
    field<QLineEdit>("任务名称").setText("首日试发/第一批😀");
    next(2);
    choose_folder("videos");
    const auto* table = wizard->findChild<QTableWidget*>("allocation");
    EXPECT_EQ(table->item(0, 2)->text(), "首日试发_第一批😀.xlsx");
    next();
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
    EXPECT_TRUE(QFileInfo::exists(tasks.task_path_for_name("首日试发/第一批😀")));
    EXPECT_EQ(file_name(tasks.task_path_for_name("首日试发/第一批😀")), "首日试发_第一批😀.xlsx");
}

TEST_F(TaskWizard, DroppingAnAccountDealsOnlyTheUnpublishedRowsAgain) {
    create_video_task();
    store.set_task_progress(WORKBOOK, {0}, 7);

    open(workbook);
    next();
    field<QAbstractButton>("甲").click();
    next(2);
    ASSERT_EQ(save(), "保存完成");
    EXPECT_THAT(prompts.last().text, Not(HasText("素材分配保持不变")));
    EXPECT_EQ(column(TaskColumn::Account).join(""), "甲乙丙乙丙乙丙");
    EXPECT_EQ(store.task_progress_snapshot(WORKBOOK), (TaskProgress{{0}, 7}));
    EXPECT_EQ(jobs.state(shell::account_task_key(workbook, "甲")), shell::JobState::Stopped);
}

TEST_F(TaskWizard, AiCaptionsReachTheRowsAndAFailedGenerationKeepsThePool) {
    service.routes().Post(".*", [](const auto&, auto& response) {
        Json items = Json::array();
        for (int number = 1; number <= 7; ++number)
            items.push_back({{"caption", fmt("文案{}", number)}, {"topic", "夏"}});
        const Json message = {{"content", Json{{"items", items}}.dump()}};
        reply_json(response, {{"choices", Json::array({{{"message", message}}})}});
    });
    service.start();
    endpoints.ca_file = test_ca_file();
    store.set_ai_copywriting_config({"deepseek", service.url(), "model", "key"});
    const auto generate_captions = [&] {
        QAbstractButton& button = shown_button(*wizard, "使用已配置接口生成 AI 文案");
        button.click();
        ASSERT_TRUE(eventually([&] { return button.isEnabled(); }));
    };

    open();
    next(2);
    choose_folder("videos");
    next();
    show_tab(1);
    click("AI 批量生成");
    field<QLineEdit>("主题/产品").setText("凉茶");
    generate_captions();
    ASSERT_EQ(prompts.last().kind, "choose_folder") << prompts.last().text;
    service.stop();
    generate_captions();
    EXPECT_EQ(prompts.last().title, "AI 文案生成失败");
    ASSERT_EQ(generate(), "生成完成");
    EXPECT_THAT(column(TaskColumn::Caption), AllOf(testing::SizeIs(7), testing::Contains(HasText("文案7"))));
}

TEST_F(TaskWizard, LeftOverLocationsDoNotReplaceACartLink) {
    const PoiItem place = store.upsert_poi({"1", "故宫", "景山前街", "北京"});
    create_video_task();
    TaskSettings settings = store.task_batch(WORKBOOK)->settings;
    settings.mount = "购物车";
    settings.mount_value = "https://shop.invalid/1";
    settings.selected_pois = {place};
    store.update_task_batch_settings(WORKBOOK, settings, ACCOUNT_MODE_SEQUENTIAL, 1);

    open(workbook);
    next(3);
    ASSERT_EQ(save(), "保存完成");
    EXPECT_THAT(column(TaskColumn::MountValue), AllOf(testing::SizeIs(7), testing::Each(settings.mount_value)));
}

TEST_F(TaskWizard, ImagePostsStayWithTheAccountThatOwnsTheirFolder) {
    for (const char* post : {"a/1", "b/1", "b/2", "b/3", "b/4"}) dir.write(fmt("{}/x.jpg", post), "image");
    const auto choose_image_folders = [&](const QStringList& folders) {
        for (int row = 0; row < folders.size(); ++row) {
            prompts.answers << dir.path(folders[row]);
            static_cast<QPushButton*>(wizard->findChild<QTableWidget*>("allocation")->cellWidget(row, 2))->click();
        }
    };
    open();
    next(2);
    click("图片（图文发布）");
    next();
    EXPECT_EQ(prompts.last().title, "图片目录未选择");
    choose_image_folders({"a", "b", "b"});
    next();
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
    EXPECT_EQ(column(TaskColumn::Account).join(""), "甲乙乙丙丙");

    dir.write("b/5/x.jpg", "image");
    dir.write("b/6/x.jpg", "image");
    open(workbook);
    next(3);
    ASSERT_EQ(save(), "保存完成");
    EXPECT_EQ(column(TaskColumn::Account).join(""), "甲乙乙乙丙丙丙");

    open(workbook);
    next(3);
    field<QComboBox>("内容发布模式").setCurrentText(CONTENT_MODE_RANDOM_IMAGES);
    click("重新分配");
    ASSERT_EQ(prompts.last().title, "分配完成") << prompts.last().text;
    ASSERT_EQ(save(), "保存完成");
    EXPECT_THAT(column(TaskColumn::Media), ElementsAre(HasText("_新品_甲"), HasText("_新品_乙"), HasText("_新品_丙")));
}

TEST_F(TaskWizard, AnEditWithTheCloudDownKeepsTheFrozenVideos) {
    serve_cloud_task(3);
    choose_cloud_task();
    ASSERT_TRUE(eventually([&] { return wizard->findChild<QTabWidget*>()->isVisible() || !prompts.shown.empty(); }));
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
    const QStringList media = column(TaskColumn::Media);
    EXPECT_THAT(media, AllOf(testing::SizeIs(3), testing::Each(HasText("云端素材缓存"))));

    service.stop();
    open(workbook);
    next(2);
    wait_until_idle();
    EXPECT_EQ(prompts.last().title, "云端任务同步失败");
    next();
    ASSERT_EQ(save(), "保存完成");
    EXPECT_EQ(column(TaskColumn::Media), media);
    EXPECT_EQ(store.task_batch(WORKBOOK)->settings.cloud_items.size(), 3);
}

TEST_F(TaskWizard, ACloudTaskThatLostAVideoIsNotFrozen) {
    serve_cloud_task(2);
    choose_cloud_task();
    wait_until_idle();
    EXPECT_EQ(prompts.last().title, "云端视频数量已变化");
}

TEST_F(TaskWizard, ALateScanTouchesNeitherAnotherMediaTypeNorAClosedWizard) {
    open();
    next(2);
    prompts.answers << dir.path("videos");
    click("选择文件夹");
    click("图片（图文发布）");
    wait_until_idle();
    click("视频");
    EXPECT_EQ(wizard->findChild<QTableWidget*>("allocation")->rowCount(), 0);

    field<QLineEdit>("素材总文件夹").setText(dir.path("missing"));
    prompts.shown.clear();
    next();
    wizard.reset();
    BackgroundJob::wait_for_all(60s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(TaskWizard, TheWheelScrollsEveryStepAndChangesOnlyAClickedBox) {
    open();
    wizard->resize(1280, 720);
    for (int step = 0; step < 3; ++step) {
        if (step == 2) choose_folder("videos");
        EXPECT_THAT(boxes_changed_by_the_wheel(*wizard), testing::IsEmpty()) << "step " << step + 1;
        next();
    }
    auto* tabs = wizard->findChild<QTabWidget*>();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        show_tab(tab);
        QCoreApplication::processEvents();
        EXPECT_THAT(boxes_changed_by_the_wheel(*tabs->currentWidget()), testing::IsEmpty()) << tabs->tabText(tab);
    }
}

// In a laptop's window the account step shows every account's name and groups whole, its groups broken only between
// groups and its note giving way, all within the account's card, and needs no sideways scrolling: from the dialog's
// least width up to the width it opens with.
TEST_F(TaskWizard, TheAccountStepShowsEveryNameWholeInALaptopWindow) {
    const QStringList more_groups[] = {{"夜间批量发布组"}, {"默认分组", "夜间批量发布组"}, {}, {"华南母婴好物分组"}};
    for (int index = 0; index < 4; ++index) {
        Account account = long_account(index);
        if (index == 3) account.status = ACCOUNT_STATUS_CHECK_TIMED_OUT;
        account.set_groups("华东区美食探店矩阵", more_groups[index]);
        account.remark = "主号，晚上八点以后发布，优先挂购物车";
        store.upsert_account(account);
    }
    open();
    next();
    QTest::qWait(50);
    auto& area = *wizard->findChild<QScrollArea*>("taskAccountScroll");
    QWidget& list = *area.widget();
    ASSERT_EQ(list.findChildren<QLabel*>("taskAccountName").size(), 7);
    // The test's screen is smaller than a laptop's, so the list is laid out at the width the window would give it.
    const int beside_list = wizard->width() - area.viewport()->width();
    // Or the area would fit the list to its own width at once.
    area.setWidgetResizable(false);
    for (const int width : {1000, 1120}) {
        const int room = width - beside_list;
        EXPECT_LE(list.minimumSizeHint().width(), room) << width;
        list.resize(room, list.height());
        // The groups and the notes share out the width once the resize has been handled.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QStringList cut;
        for (const shell::ElidedLabel* name : list.findChildren<shell::ElidedLabel*>("taskAccountName")) {
            if (name->shown_text() != name->text()) cut << name->shown_text();
        }
        QList<QRect> cards;
        for (const QWidget* card : list.findChildren<QFrame*>("card")) cards << card->geometry();
        for (const QLabel* groups : list.findChildren<QLabel*>("taskAccountGroup")) {
            const QRect painted(groups->mapTo(&list, QPoint()), groups->size());
            if (painted_label_lines(*groups).join("") != groups->text()) {
                cut << painted_label_lines(*groups).join('|');
            } else if (std::ranges::none_of(cards, [&](const QRect& card) { return card.contains(painted); })) {
                cut << groups->text() + ": outside its card";
            }
        }
        EXPECT_THAT(cut, testing::IsEmpty()) << width;
        EXPECT_THAT(labels_broken_inside_words(list), testing::IsEmpty()) << width;
        // At the dialog's first width the notes give way with the groups, not to a character while the groups keep
        // most of theirs; at its least width both are down to their least.
        QStringList starved;
        for (const shell::ElidedLabel* note : list.findChildren<shell::ElidedLabel*>("taskAccountRemark")) {
            const QString shown = note->shown_text();
            if (width == 1120 && shown != note->text() && shown.size() < QString("备注：主号，…").size())
                starved << shown;
        }
        EXPECT_THAT(starved, testing::IsEmpty()) << width;
    }
}

// The rows are one grid: each of their columns starts at the same place in every row, and where the list has the room
// it asks for, every group and note stands whole. A chosen group shows its rows from the top, one under the other.
TEST_F(TaskWizard, TheAccountRowsLineUpAndAGroupShowsItsRowsFromTheTop) {
    const QStringList groups = {"华东区美食探店矩阵", "默认分组", "西南户外测评账号组"};
    for (int index = 0; index < 3; ++index) {
        Account account = long_account(index);
        account.set_groups(groups[index], index == 2 ? QStringList{groups[0]} : QStringList{});
        account.remark = QString("主号，晚上八点以后发布").left(3 + 3 * index);
        store.upsert_account(account);
    }
    open();
    next();
    QTest::qWait(50);
    auto& area = *wizard->findChild<QScrollArea*>("taskAccountScroll");
    QWidget& list = *area.widget();
    // The list is laid out at the width that it asks for, which the test's screen lacks; the area would otherwise fit
    // it to its own width at once.
    area.setWidgetResizable(false);
    list.resize(list.sizeHint().width(), list.height());
    // The groups and the notes share out the new width once the resize has been handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (const char* column : {"taskAccountName", "taskAccountGroup", "taskAccountRemark", "taskAccountStatus"}) {
        const QList<QLabel*> cells = list.findChildren<QLabel*>(column);
        ASSERT_EQ(cells.size(), 6) << column;
        QSet<int> lefts;
        QStringList cut;
        for (const QLabel* cell : cells) {
            lefts << cell->mapTo(&list, QPoint()).x();
            const QStringList lines = painted_label_lines(*cell);
            if (lines != QStringList{cell->text()}) cut << lines.join('|');
        }
        EXPECT_EQ(lefts.size(), 1) << column;
        EXPECT_THAT(cut, testing::IsEmpty()) << column;
    }

    area.setWidgetResizable(true);
    field<QComboBox>("账号分组").setCurrentText(groups[0]);
    QCoreApplication::processEvents();
    QList<QWidget*> shown;
    for (QWidget* card : list.findChildren<QFrame*>("card")) {
        if (card->isVisible()) shown << card;
    }
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->y(), 0);
    EXPECT_EQ(shown[1]->y(), shown[0]->height() + 8);
    for (const shell::ElidedLabel* name : list.findChildren<shell::ElidedLabel*>("taskAccountName")) {
        const QWidget* card = shown[name->text() == long_account_name(0) ? 0 : 1];
        if (name->isVisible()) {
            EXPECT_TRUE(card->geometry().contains(QRect(name->mapTo(&list, QPoint()), name->size()))) << name->text();
        }
    }
}

// In the dialog's least width the caption tab holds its rule and its buttons beside each other without sideways
// scrolling, and the AI page shows the examples of its fields whole.
TEST_F(TaskWizard, TheCaptionTabFitsTheLeastWindow) {
    open();
    next(2);
    choose_folder("videos");
    next();
    show_tab(1);
    QCoreApplication::processEvents();
    auto* tabs = wizard->findChild<QTabWidget*>();
    auto& area = *qobject_cast<QScrollArea*>(tabs->currentWidget());
    // The test's screen is smaller than the dialog's least width, so the room is reckoned from what lies beside.
    const int room = 1000 - (wizard->width() - area.viewport()->width());
    EXPECT_LE(area.widget()->minimumSizeHint().width(), room);

    click("AI 批量生成");
    QCoreApplication::processEvents();
    EXPECT_LE(area.widget()->minimumSizeHint().width(), room);
    area.setWidgetResizable(false);
    area.widget()->resize(room, area.widget()->height());
    QCoreApplication::processEvents();
    for (const char* name : {"主题/产品", "目标人群"}) {
        const auto& line = field<QLineEdit>(name);
        QStyleOptionFrame option;
        option.initFrom(&line);
        option.rect = line.rect();
        const QMargins margins = line.textMargins();
        // The room of the text, inside the line's own margin of two pixels on either side.
        const int text_room = line.style()->subElementRect(QStyle::SE_LineEditContents, &option, &line).width() -
                              margins.left() - margins.right() - 4;
        EXPECT_LE(line.fontMetrics().horizontalAdvance(line.placeholderText()), text_room) << name;
    }
}

// Each tab of the publish settings, in each of its states, starts its fields at one line behind one column of labels,
// and no label's text runs up to its field.
TEST_F(TaskWizard, EachSettingsTabLinesItsFieldsUpBehindItsLabels) {
    open();
    next(2);
    choose_folder("videos");
    next();
    struct Case {
        int tab;
        std::function<void()> prepare;
        QStringList rows;
    };
    const auto mount = [this](const QString& type) {
        return [this, type] { field<QComboBox>("独立任务功能").setCurrentText(type); };
    };
    const std::vector<Case> cases{
        {0, {}, {"内容发布模式", "横封面文件夹", "竖封面文件夹", "无封面路径时", "音乐设置"}},
        {1, {}, {"统一文案", "统一话题", "写入规则"}},
        {1, [this] { click("AI 批量生成"); }, {"主题/产品", "语气", "话题数量", "必须包含", "补充提示词", "写入规则"}},
        {2, mount("位置"), {"独立任务功能", "任务值 / 链接", "位置模式", "位置范围", "地址库"}},
        {2, mount("团购"), {"独立任务功能", "任务值 / 链接", "团购推广标题", "团购智能推荐", "商品推荐范围"}},
        {3, {}, {"账号发布模式", "间隔发布数量", "视频发布模式", "每账号每天发布条数", "视频发布间隔（秒）"}},
    };
    for (const Case& tab : cases) {
        show_tab(tab.tab);
        if (tab.prepare) tab.prepare();
        QCoreApplication::processEvents();
        QSet<int> lefts;
        QStringList crowded;
        for (const QString& row : tab.rows) {
            const QWidget& control = shown_field<QWidget>(*wizard, row);
            const QLabel* label = nullptr;
            for (const QLabel* candidate : wizard->findChildren<QLabel*>()) {
                if (candidate->isVisible() && candidate->text() == row) label = candidate;
            }
            ASSERT_NE(label, nullptr) << row.toStdString();
            const int text_end = label->mapTo(wizard.get(), label->contentsRect().topLeft()).x() +
                                 label->fontMetrics().horizontalAdvance(label->text());
            const int left = control.mapTo(wizard.get(), QPoint()).x();
            lefts << left;
            if (left - text_end < 10) crowded << fmt("{}: {} px", row, left - text_end);
        }
        EXPECT_EQ(lefts.size(), 1) << tab.rows.join(" ").toStdString();
        EXPECT_THAT(crowded, testing::IsEmpty());
    }
}

// In the dialog's least height each settings tab shows its first rows whole: a row that its bottom edge would cut
// stands wholly below the edge.
TEST_F(TaskWizard, NoSettingsTabCutsARowAtItsEdge) {
    open();
    next(2);
    choose_folder("videos");
    next();
    const auto mount = [this](const QString& type) {
        return [this, type] { field<QComboBox>("独立任务功能").setCurrentText(type); };
    };
    const std::vector<std::pair<int, std::function<void()>>> cases{
        {0, {}}, {1, {}}, {1, [this] { click("AI 批量生成"); }}, {2, mount("位置")}, {2, mount("团购")}, {3, {}}};
    for (const auto& [tab, prepare] : cases) {
        show_tab(tab);
        if (prepare) prepare();
        auto& area = dynamic_cast<QScrollArea&>(*wizard->findChild<QTabWidget*>()->currentWidget());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_THAT(rows_cut_by_the_edge(area), testing::IsEmpty()) << "tab " << tab;
    }
}

// A cover folder stands as far from its button as the form's fields from their labels, and the rules' switches stand
// as far apart as the fields around them, not crowded under one another.
TEST_F(TaskWizard, TheSettingsRowsStandEvenlyApart) {
    open();
    next(2);
    choose_folder("videos");
    next();
    show_tab(0);
    QCoreApplication::processEvents();
    const auto left_of = [this](const QWidget& widget) { return widget.mapTo(wizard.get(), QPoint()).x(); };
    const QWidget& mode = field<QComboBox>("内容发布模式");
    const QLabel* mode_label = nullptr;
    for (const QLabel* label : wizard->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == "内容发布模式") mode_label = label;
    }
    ASSERT_NE(mode_label, nullptr);
    const int label_gap = left_of(mode) - (left_of(*mode_label) + mode_label->width());
    for (const char* name : {"横封面文件夹", "竖封面文件夹"}) {
        const auto& line = field<QLineEdit>(name);
        const int middle = line.mapTo(wizard.get(), line.rect().center()).y();
        const QPushButton* button = nullptr;
        for (const QPushButton* candidate : wizard->findChildren<QPushButton*>()) {
            const QRect shown(candidate->mapTo(wizard.get(), QPoint()), candidate->size());
            if (candidate->isVisible() && candidate->text() == "选择文件夹" && shown.top() <= middle &&
                shown.bottom() >= middle) {
                button = candidate;
            }
        }
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(left_of(*button) - (left_of(line) + line.width()), label_gap) << name;
    }

    show_tab(3);
    QCoreApplication::processEvents();
    QList<int> pitches;
    int top = -1;
    for (const char* row : {"账号发布模式", "间隔发布数量", "视频发布模式", "每账号每天发布条数", "视频发布间隔（秒）",
                            "素材处理", "添加合集", "合集名称", "自主声明"}) {
        const QWidget& control = shown_field<QWidget>(*wizard, row);
        const int here = control.mapTo(wizard.get(), QPoint()).y();
        if (top >= 0) pitches << here - top;
        top = here;
    }
    const auto [least, most] = std::ranges::minmax(pitches);
    EXPECT_LE(most - least, 8) << testing::PrintToString(pitches);
}

// The note beside the last step's buttons breaks only at its punctuation or its blanks, never inside a word, and shows
// all its lines: from the dialog's least width up to the width it opens with.
TEST_F(TaskWizard, TheSavingNoteBreaksOnlyBetweenWords) {
    open();
    next(2);
    choose_folder("videos");
    next();
    const shell::NaturalLabel* note = nullptr;
    for (const shell::NaturalLabel* candidate : wizard->findChildren<shell::NaturalLabel*>()) {
        if (candidate->isVisible() && candidate->text().startsWith("确认后")) note = candidate;
    }
    ASSERT_NE(note, nullptr);
    QSet<int> breaks;
    int at = 0;
    for (const QString& piece : shell::natural_pieces(note->text())) breaks << (at += piece.size());
    for (const int width : {1000, 1120, 1600}) {
        wizard->resize(width, wizard->height());
        QCoreApplication::processEvents();
        const QStringList lines = note->shown_lines();
        EXPECT_EQ(lines.join(QString()), note->text()) << width;
        int end = 0;
        for (const QString& line : lines) {
            end += line.size();
            EXPECT_TRUE(breaks.contains(end)) << width << ": " << line.toStdString();
            EXPECT_LE(note->fontMetrics().horizontalAdvance(line), note->contentsRect().width()) << width;
        }
        EXPECT_GE(note->contentsRect().height(), note->fontMetrics().lineSpacing() * lines.size()) << width;
    }
}

// The table of shares shows the account names and the shares whole, the workbook's name too where the laptop's window
// has the room, and short of room the start and the end of it.
TEST_F(TaskWizard, TheSharesShowWholeNamesAndKeepTheWorkbooksEnds) {
    for (int index = 0; index < 4; ++index) store.upsert_account(long_account(index));
    open();
    field<QLineEdit>("任务名称").setText("2026年货节短视频批量发布任务第1批");
    next(2);
    choose_folder("videos");
    auto& table = *wizard->findChild<QTableWidget*>("allocation");
    ASSERT_EQ(table.rowCount(), 7);
    // As wide as in a laptop's window, then narrower than the dialog's least width.
    for (const int width : {1080, 760}) {
        table.resize(width, table.height());
        EXPECT_THAT(names_cut(table, 0, true), testing::IsEmpty()) << width;
        EXPECT_THAT(short_values_cut(table, 1), testing::IsEmpty()) << width;
        EXPECT_THAT(short_values_cut(table, 3), testing::IsEmpty()) << width;
        const QString workbook = table.item(0, 2)->text();
        const QStringList painted = painted_lines(table, 0, 2);
        ASSERT_EQ(painted.size(), 1) << width;
        if (width > 1000) {
            EXPECT_EQ(painted[0], workbook);
        } else {
            EXPECT_TRUE(painted[0].startsWith("2026") && painted[0].contains("…") && painted[0].endsWith("批.xlsx"))
                << painted[0].toStdString();
        }
    }
}

// An edit's materials step, on a laptop's screen that holds the dialog 720 px high, shows at least three rows of its
// shares whole, and a narrow one keeps the caption of the shares in one line rather than break it inside "视频".
TEST_F(TaskWizard, AnEditsSharesShowThreeRowsAndTheirCaptionWhole) {
    for (int index = 0; index < 4; ++index) store.upsert_account(long_account(index));
    const QString name = "2026年货节短视频批量发布任务第1批";
    open();
    field<QLineEdit>("任务名称").setText(name);
    next(2);
    choose_folder("videos");
    next();
    ASSERT_EQ(generate(), "生成完成") << prompts.last().text;
    open(tasks.task_path_for_name(name));
    next(2);
    QCoreApplication::processEvents();
    auto& table = *wizard->findChild<QTableWidget*>("allocation");
    ASSERT_EQ(table.rowCount(), 7);
    // The test's screen is smaller than a laptop's, and would hold no larger window: the dialog stands inside one.
    QWidget screen;
    screen.show();
    wizard->setParent(&screen, Qt::Widget);
    wizard->setMinimumSize(0, 0);
    wizard->show();
    for (const QSize size : {QSize(1120, 720), QSize(1024, 640), QSize(1000, 640)}) {
        wizard->setGeometry(QRect(QPoint(), size));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_THAT(captions_broken_in_words(table, {}), testing::IsEmpty()) << size.width();
        if (size.height() < 720) continue;
        int whole = 0;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.viewport()->rect().contains(table.visualRect(table.model()->index(row, 0)))) ++whole;
        }
        EXPECT_GE(whole, 3) << table.viewport()->height();
    }
    wizard->setParent(nullptr);
}

}  // namespace
}  // namespace vantelo::test
