// Whole updates of a temporary installation whose new build is next_release, a small program that does what its
// package tells it for the health check.
#include "updater/update.h"

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>

#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "platform/system.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/update_package.h"
#include "updater/ui/progress_window.h"

namespace vantelo::test {
using namespace updater;
namespace {

const QString PROGRAM = platform::executable_name("Vantelo");
const QByteArray REPORT_HEALTHY = "marker\t{\"status\":\"ok\",\"versionCode\":2}\n";
const QByteArray CONFIG = R"({"schema_version":3,"accounts":[{"name":"甲","profile_dir":"/p/a","port":8555}],)"
                          R"("statistics_sync":{"token_secret":"dpapi:t"},"member_auth":{"user_id":7}})";

QByteArray edit_config(const QByteArray& from, const QByteArray& to) {
    return "replace\t" + from + '\t' + to + '\n';
}

QByteArray old_build() {
    return read_file(bsdiff_fixture("old_build"));
}

// Windows has neither the mode bits of a file nor the symbolic links that QFile::link makes elsewhere, and always
// has a desktop to show a window on.
#ifdef Q_OS_WIN
constexpr bool ON_WINDOWS = true;
#else
constexpr bool ON_WINDOWS = false;
#endif

QString updater_program() {
    return build_path(platform::executable_name("updater"));
}

// A process that runs for two minutes, in `folder`.
platform::Process start_idle(const QString& folder = {}) {
    return platform::Process::start(
        {.program = test_program("next_release"), .arguments = {"idle"}, .working_dir = folder});
}

struct Updating : testing::Test {
    Updating() {
        QFile::setPermissions(installation.write(PROGRAM, old_build()), QFile::ReadOwner | QFile::ExeOwner);
        installation.write("assets/config.json", CONFIG);
        installation.write("lib/old.so", "old library");
        installation.write("账号文件夹/a/Cookies", "login");
    }

    // `check` is what the new build does in its health check.
    UpdatePackage* new_package(const QByteArray& check = REPORT_HEALTHY) {
        package.emplace(1, 2);
        package->patch(PROGRAM, old_build(), read_file(test_program("next_release")),
                       read_file(bsdiff_fixture("next_release.patch")));
        package->replace("health_check.txt", check);
        package->replace("plugins/deep/tool", "new tool", true);
        package->manifest["delete"] = {"lib/old.so", "lib/missing.so", "lib"};
        return &*package;
    }

    UpdateOptions options() const {
        return {.package = package->write(elsewhere.path("package.zip")),
                .install_dir = installation.path(),
                .current_code = 1,
                .retry_time = 300ms};
    }

    QString failure(const UpdateOptions& given, const ProgressCallback& progress = {}) const {
        return thrown_message<std::exception>([&] { run_update(given, progress); });
    }

    QStringList command_line() const {
        return {"--package", options().package, "--install-dir", installation.path(), "--current-code", "1"};
    }

    // Every file and folder with its mode and content, without the backups and the new build's marker.
    QStringList contents() const {
        QStringList entries;
        const auto everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        for (QDirIterator walk(installation.path(), everything, QDirIterator::Subdirectories); walk.hasNext();) {
            const QString path = walk.next();
            if (path.contains("/.tmb") || path.endsWith("update_health.json")) continue;
            entries << fmt("{} {} {}", path, static_cast<int>(walk.fileInfo().permissions()),
                           QString(walk.fileInfo().isFile() ? platform::read_file(path) : ""));
        }
        entries.sort();
        return entries;
    }

    TempDir installation;
    TempDir elsewhere;
    std::optional<UpdatePackage> package;
};

}  // namespace

TEST_F(Updating, TheProgramWaitsForItsParentUpdatesCleansUpAndStartsTheNewBuild) {
    new_package(edit_config(R"({"token_secret":"dpapi:t"})", R"({"bindings":{"7":{"token_secret":"dpapi:t"}}})") +
                REPORT_HEALTHY);
    installation.write("assets/update_cache/old.zip", "");
    const auto parent = start_idle();
    const auto leftover = start_idle(installation.path("lib"));
    platform::make_directories(installation.path() + "2");
    const auto neighbour = start_idle(installation.path() + "2");

    const auto updater = platform::Process::start(
        {.program = updater_program(), .arguments = command_line() << "--parent-pid" << QString::number(parent.id())});
    EXPECT_FALSE(updater.wait(1s));
    EXPECT_EQ(installation.read(PROGRAM), old_build());
    parent.kill();
    ASSERT_TRUE(updater.wait(60s));

    EXPECT_EQ(updater.exit_code(), 0);
    EXPECT_TRUE(eventually([&] { return QFile::exists(installation.path("started")); }));
    EXPECT_EQ(installation.list(),
              QStringList({PROGRAM, "assets", "health_check.txt", "lib", "plugins", "started", "账号文件夹"}));
    EXPECT_EQ(installation.list("assets") + installation.list("lib"), QStringList{"config.json"});
    EXPECT_TRUE(QFileInfo(installation.path("plugins/deep/tool")).isExecutable() || ON_WINDOWS);
    EXPECT_FALSE(leftover.running());
    EXPECT_TRUE(neighbour.running());
    neighbour.kill();
    QDir().rmdir(installation.path() + "2");
}

TEST_F(Updating, ABadPackageChangesNothing) {
    std::vector<std::pair<std::function<void(UpdatePackage&)>, const char*>> cases = {
        {[](auto& p) { p.add_raw("../../../escaped", "x"); }, "差分包包含越界路径。"},
        {[](auto& p) { p.add_raw("link", "/etc", 0120777); }, "差分包包含越界路径。"},
        {[](auto& p) { p.manifest["delete"].push_back("assets/config.json"); }, "更新清单试图覆盖用户数据"},
        {[](auto& p) { p.manifest.erase("baseVersionCode"); }, "差分包基础版本与当前软件不一致。"},
        {[](auto& p) { p.manifest["targetVersionCode"] = 0; }, "更新包缺少有效的目标版本号。"},
        {[](auto& p) { p.replace("a/b", "x").erase("sha256"); }, "更新后文件校验失败：a\\b"},
        {[](auto& p) { p.replace("a/b", "x")["payload"] = "gone"; }, "生成更新文件失败：a\\b；系统错误："},
        {[](auto& p) { p.patch("lib/old.so", "another base", "x", "BSDIFF40"); }, "基础文件校验失败：lib\\old.so"},
        {[](auto& p) { p.manifest["launchPath"] = "Missing"; }, "更新完成后未找到主程序。"},
        {[](auto& p) { p.replace("assets/Endpoints.json", "{}"); }, "更新清单试图覆盖用户数据"},
        {[](auto& p) { p.add_raw("Manifest.json", "{}"); }, "更新包中有重复的文件名：manifest.json"},
        {[](auto& p) { p.add_raw("files\\a/./b", "x"), p.replace("a/b", "x"); }, "更新包中有重复的文件名："},
    };
    if (!ON_WINDOWS) {
        QFile::link(installation.path("账号文件夹"), installation.path("alias"));
        QFile::link(elsewhere.path(), installation.path("outside"));
        cases.push_back({[](auto& p) { p.replace("outside/x", "x"); }, "更新清单包含不安全路径：outside/x"});
        cases.push_back({[](auto& p) { p.replace("alias/a/Cookies", "x"); }, "更新清单试图覆盖用户数据"});
        // A patch's base read through a link would turn a file from elsewhere into one of the installation.
        elsewhere.write("base.so", "a base from elsewhere");
        cases.push_back(
            {[](auto& p) { p.patch("lib/new.so", "a base from elsewhere", "patched")["basePath"] = "outside/base.so"; },
             "更新清单包含不安全路径：outside/base.so"});
    }
    const QStringList before = contents();
    for (const auto& [spoil, text] : cases) {
        spoil(*new_package());
        EXPECT_THAT(failure(options()), HasText(text));
        EXPECT_EQ(contents(), before) << text;
    }
}

// The operator reads a Chinese sentence: the words of the system or a library come only in brackets at the end.
TEST_F(Updating, AFileErrorIsAChineseSentenceWithTheSystemsWordsInBrackets) {
    new_package()->replace("a/b", "x")["payload"] = "gone";
    UpdateOptions missing = options();
    missing.package = elsewhere.path("没有.zip");
    UpdateOptions no_zip = options();
    no_zip.package = elsewhere.write("文本.zip", "text");
    EXPECT_EQ(failure(missing), "无法读取更新目标版本：更新包不存在（No such file）");
    EXPECT_EQ(failure(no_zip), "无法读取更新目标版本：更新包不是有效的 zip 压缩包（Not a zip archive）");

    const QString payload = failure(options());
    const QString staged = payload.section("：", 3, 3).section("（", 0, 0);
    EXPECT_EQ(payload.section("（", 0, 0), "生成更新文件失败：a\\b；系统错误：文件不存在：" + staged);
    EXPECT_THAT(staged, HasText("/gone"));
    EXPECT_TRUE(payload.endsWith("）")) << payload;
}

// The first manifest.json of the archive is harmless, the second deletes the configuration. Whichever a reader takes,
// the package is refused before anything is written.
TEST_F(Updating, APackageWithTwoEntriesOfOneNameIsRefused) {
    new_package()->add_raw("manifest.jsoX", R"({"format": "tamor-delta-v1", "baseVersionCode": -1,
        "targetVersionCode": 2, "files": [], "delete": ["assets/config.json"]})");
    const UpdateOptions given = options();
    QByteArray bytes = read_file(given.package);
    ASSERT_EQ(bytes.count("manifest.jsoX"), 2);  // the entry's own header and the central directory
    QFile file(given.package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.replace("manifest.jsoX", "manifest.json"));
    file.close();
    const QStringList before = contents();

    EXPECT_THAT(failure(given), HasText("更新包中有重复的文件名：manifest.json"));
    EXPECT_EQ(contents(), before);
}

TEST_F(Updating, ABadBuildIsRolledBackWithItsChangesToTheConfiguration) {
    const std::pair<QByteArray, const char*> cases[] = {
        {"crash\n", "新版无法读取现有用户数据"},
        {"exit\t0\n", "新版无法读取现有用户数据"},
        {"hang\n", "新版启动检测超时"},
        {"marker\tnonsense\n", "新版启动检测结果无效"},
        {QByteArray(REPORT_HEALTHY).replace(":2", ":3"), "新版启动检测版本不一致"},
        {edit_config(":3", ":4") + "exit\t2\n", "新版无法读取现有用户数据"},
        {edit_config("8555", "\"8555\"") + REPORT_HEALTHY, "账号 Profile、端口、代理或本机加密 CK 被改动"},
        {edit_config("dpapi:t", "") + REPORT_HEALTHY, "会员绑定或加密上传凭证被改动"},
        {"remove\tassets/config.json\n" + REPORT_HEALTHY, "升级后的账号配置不可读取"},
    };
    const QStringList before = contents();
    for (const auto& [check, text] : cases) {
        // Named twice over, a path must still come back as it was first.
        new_package(check)->replace("lib/old.so", "new library");
        UpdateOptions given = options();
        if (check.startsWith("hang")) given.health_check_limit = 500ms;
        EXPECT_THAT(failure(given), HasText(text));
        EXPECT_EQ(contents(), before) << text;
    }
    // Those that failed within one second kept their backups apart.
    EXPECT_EQ(installation.list(".tmb").size(), std::size(cases));
}

TEST_F(Updating, AFileThatCannotBeRestoredIsNamedAndTheOthersComeBack) {
    new_package("mkdir\tlib/old.so/in-the-way\nexit\t2\n");
    EXPECT_THAT(failure(options()),
                AllOf(HasText("未能恢复：lib\\old.so"), HasText(QDir::toNativeSeparators(installation.path(".tmb"))),
                      Not(HasText("已自动恢复"))));
    EXPECT_EQ(installation.read(PROGRAM), old_build());
}

TEST_F(Updating, AKillInMidReplaceLeavesWholeFilesAndTheirOriginals) {
    package.emplace(1, 2);
    const QByteArray old_content(100000, 'o'), new_content(120000, 'n');
    for (int number = 0; number < 300; ++number) {
        installation.write(fmt("many/{}", number), old_content);
        package->replace(fmt("many/{}", number), new_content);
    }
    const auto updater = platform::Process::start({.program = updater_program(), .arguments = command_line()});
    while (QFileInfo(installation.path("many/20")).size() != new_content.size()) ASSERT_TRUE(updater.running());
    updater.kill();
    updater.wait(60s);

    const QString backups = ".tmb/" + installation.list(".tmb").value(0);
    for (int number = 0; number < 300; ++number) {
        const QString name = fmt("many/{}", number);
        if (installation.read(name) == old_content) continue;
        ASSERT_TRUE(installation.read(name) == new_content && installation.read(backups + '/' + name) == old_content)
            << name;
    }
}

TEST_F(Updating, TheWindowStaysUntilTheEndAndShowsTheReasonOfAFailure) {
    new_package("exit\t2\n");
    UpdateProgressWindow window(options());
    window.start();
    EXPECT_FALSE(window.close());
    auto* close = window.findChild<QPushButton*>();
    ASSERT_TRUE(eventually([&] { return close->isVisible(); }));
    EXPECT_EQ(window.findChild<QLabel*>("hint")->text(),
              "失败原因：新版无法读取现有用户数据，已自动恢复旧版程序文件。");
    EXPECT_TRUE(installation.read("assets/update_error.txt")
                    .startsWith("新版无法读取现有用户数据，已自动恢复旧版程序文件。\n\n"));
    close->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.exit_code(), 1);
}

TEST_F(Updating, WithoutValidOptionsOrADisplayNothingIsApplied) {
    new_package();
    const auto exit_code = [](const QStringList& arguments) {
        const QMap<QString, QString> no_display = {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
        return platform::run_process({.program = updater_program(), .arguments = arguments, .environment = no_display},
                                     60s)
            .exit_code;
    };
    EXPECT_EQ(exit_code(command_line().mid(0, 4)), 2);
    EXPECT_EQ(exit_code(command_line() << "--parent-pid"
                                       << "x"),
              2);
    if (!ON_WINDOWS) {
        EXPECT_EQ(exit_code(command_line()), 1);
        EXPECT_THAT(installation.read("assets/update_error.txt"), HasText("图形界面"));
    }
    EXPECT_EQ(installation.read(PROGRAM), old_build());
}

}  // namespace vantelo::test
