#include <QDir>
#include <atomic>
#include <thread>

#include "base/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "shell/app_identity.h"
#include "store/data_root.h"
#include "support/app/installation.h"
#include "support/checks.h"

namespace vantelo::test {
namespace {

struct Startup : testing::Test, Installation {
    const QString marker = path("新目录/update_health.json");

    platform::ProcessResult run(const QStringList& arguments, const QMap<QString, QString>& environment = {}) const {
        return platform::run_process(command(program(), arguments, environment), 120s);
    }
    QStringList crash_reports() const { return QDir(paths().crash_log_dir()).entryList({"*_main_thread.json"}); }
};

TEST_F(Startup, TheHealthCheckNeedsNoDisplayAndClosesLikeTheWindow) {
    SKIP_WHERE_SEPARATE_PROCESS_RUNS_ELSEWHERE();
    add_account("甲");
    const QString task = add_task("任务", {"甲", "甲"});
    PublishRecordStore(data_records_path(path())).queue_task_row_cleanup(task, 0, "甲", path("任务-0.mp4"));

    // Windows has no xcb: there the check has to do without Wine's display.
    const QMap<QString, QString> no_display = kind() == InstallationKind::Windows
                                                  ? QMap<QString, QString>{{"DISPLAY", ""}}
                                                  : QMap<QString, QString>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}};
    EXPECT_EQ(run({HEALTH_CHECK_SWITCH, program_path(marker)}, no_display).exit_code, 0);
    const Json expected{
        {"status", "ok"}, {"version", shell::APP_VERSION}, {"versionCode", shell::APP_VERSION_CODE}, {"accounts", 1}};
    EXPECT_EQ(parse_json(platform::read_file(marker)), expected);
    EXPECT_EQ(TaskService::read_task(task).size(), 1);
}

TEST_F(Startup, ADocumentOfANewerVersionFailsTheCheckAndTheStart) {
    SKIP_WHERE_SEPARATE_PROCESS_RUNS_ELSEWHERE();
    const QString refusal = "账号数据由更高版本的软件创建，当前版本不能安全读取。";
    const TempDir data_root;
    const QString newer = data_root.write("assets/config.json", R"({"schema_version": 99})");
    EXPECT_EQ(
        run({HEALTH_CHECK_SWITCH, program_path(marker)}, {{USER_DATA_ENV, program_path(data_root.path())}}).exit_code,
        2);
    EXPECT_EQ(to_text(parse_json(platform::read_file(marker))["error"]), refusal);

    platform::copy_file(newer, paths().config_file());
    // The program says it in a box where a screen shows one. Linux's build is given no screen; Wine passes no Qt
    // variable to the Windows build, whose box is answered here as the operator would.
    std::atomic<bool> ended = false;
    std::atomic<bool> answered = false;
    std::jthread operator_([&] {
        while (!ended && kind() == InstallationKind::Windows) {
            const auto found = platform::run_process(
                {.program = "xdotool", .arguments = {"search", "--name", "软件无法继续运行"}}, 10s);
            for (const QString& window : split_lines(trim(QString::fromUtf8(found.out)))) {
                platform::run_process({.program = "xdotool", .arguments = {"key", "--window", window, "Return"}}, 10s);
                answered = true;
            }
            std::this_thread::sleep_for(500ms);
        }
    });
    const platform::ProcessResult start = run({}, {{"QT_QPA_PLATFORM", "offscreen"}});
    ended = true;
    EXPECT_EQ(answered, kind() == InstallationKind::Windows);
    EXPECT_EQ(start.exit_code, 1);
    EXPECT_THAT(start.err, HasText(refusal));
    EXPECT_EQ(crash_reports().size(), 1);
}

// A configuration that cannot be saved from the start: the window opens on what it read and says why.
TEST_F(Startup, AConfigurationThatCannotBeSavedStillOpensTheWindowAndSaysSo) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    add_account("甲");
    add_task("任务", {"甲"});
    const QString blocker = join_path(parent_path(paths().config_file()), "config.tmp");
    ASSERT_TRUE(QDir().mkdir(blocker));
    app::Application& app = open_window();
    EXPECT_TRUE(eventually([&] { return prompts.titles().contains("配置文件无法保存"); }));
    EXPECT_THAT(prompts.last().text, AllOf(HasText("config.tmp"), HasText("软件已按现有配置启动")));
    EXPECT_EQ(app.store.accounts().size(), 1U);
    QDir().rmdir(blocker);
}

// A configuration that stops taking saves while the window is open: the operator is told once, the work goes on in
// memory, and the first save that works again writes it all.
TEST_F(Startup, AConfigurationThatLaterCannotBeSavedIsSaidOnce) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    app::Application& app = open_window();
    const auto told = [&] { return prompts.titles().filter("配置文件无法保存").size(); };
    // Where the save puts the document first, before it replaces the file.
    const QString blocker = join_path(parent_path(paths().config_file()), "config.tmp");
    ASSERT_TRUE(QDir().mkdir(blocker));
    EXPECT_THROW(app.store.set_max_workers(7), IoError);
    EXPECT_THROW(app.store.set_headless(false), IoError);
    EXPECT_TRUE(eventually([&] { return told() > 0; }));
    EXPECT_EQ(prompts.last().kind, "warning");
    EXPECT_THAT(prompts.last().text, AllOf(HasText("config.tmp"), HasText(paths().config_file()),
                                           HasText("修复后无需重启，下一次保存会写入全部修改")));
    EXPECT_TRUE(eventually([&] { return run_log().contains("配置文件无法保存："); })) << run_log();
    // A background save that meets the same fault is not a second box.
    try {
        app.store.with_one_background_save([&] { app.store.set_task_progress("任务.xlsx", {0}, 3); });
    } catch (const IoError&) {
        // What the window saved in the background since the fault, which fails in turn.
    }
    EXPECT_FALSE(eventually([&] { return told() > 1; }, 2s));

    ASSERT_TRUE(QDir().rmdir(blocker));
    app.store.set_max_workers(8);
    const Json saved = parse_json(platform::read_file(paths().config_file()));
    EXPECT_EQ(saved["settings"]["max_workers"], 8);
    EXPECT_EQ(saved["settings"]["headless"], false);
}

TEST_F(Startup, TheHealthCheckSwitchNeedsItsPath) {
    SKIP_WHERE_SEPARATE_PROCESS_RUNS_ELSEWHERE();
    const platform::ProcessResult result = run({HEALTH_CHECK_SWITCH});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasText("更新启动检测缺少结果文件路径。"));
    EXPECT_EQ(crash_reports().size(), 1);
}

}  // namespace
}  // namespace vantelo::test
