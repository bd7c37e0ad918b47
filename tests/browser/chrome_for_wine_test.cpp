// The Chrome that the Windows program is given under Wine: it must read a command line as Chrome for Windows does,
// refuse what that would refuse, and stand for the browser in Wine's process table.
#include <QFile>
#include <QScopeGuard>
#include <QTcpServer>

#include "base/text.h"
#include "net/http_client.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "support/browser/chrome_for_wine.h"
#include "support/browser/chromium.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

using testing::ElementsAreArray;

struct ChromeForWine : testing::Test {
    void SetUp() override {
        if (!chrome_for_wine_built()) GTEST_SKIP() << "winegcc is not installed (scripts/setup windows)";
        platform::copy_file(chrome_for_wine(), folder.path("chrome.exe"));
        QFile::setPermissions(folder.path("chrome.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // `script` is what the Linux program "chrome" beside it runs.
    void behind(const QString& script) const {
        QFile::setPermissions(folder.write("chrome", ("#!/bin/sh\n" + script + "\n").toUtf8()),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    platform::ProcessResult launch(const QString& arguments, const QStringList& timing = {}) const {
        const QString line = '"' + windows_path(folder.path("chrome.exe")) + "\" " + arguments;
        return platform::run_process({.program = source_path("scripts/wine"),
                                      .arguments = QStringList{wine_launcher(), line} + timing,
                                      .environment = chrome_for_wine_environment()},
                                     180s);
    }

    QString windows(const QString& relative) const { return windows_path(folder.path(relative)); }

    TempDir folder;
};

TEST_F(ChromeForWine, GivesChromiumTheLinuxPathsAndEndsWithItsCode) {
    behind(R"(printf '%s\n' "$@" > "$(dirname "$0")/arguments"; exit 5)");
    platform::make_directories(folder.path("账号文件夹/甲 乙"));
    struct Case {
        QString line;
        QStringList arguments;
    };
    const std::vector<Case> cases{
        {fmt(R"("--user-data-dir={}" --remote-debugging-port=0 --proxy-server=http://127.0.0.1:9 about:blank)",
             windows("账号文件夹/甲 乙")),
         {"--user-data-dir=" + folder.path("账号文件夹/甲 乙"), "--remote-debugging-port=0",
          "--proxy-server=http://127.0.0.1:9", "about:blank"}},
        // Forward slashes, and folders that Chrome is still to make.
        {'"' + QString("--user-data-dir=" + windows("新/深")).replace('\\', '/') + '"',
         {"--user-data-dir=" + folder.path("新/深")}},
        // Backslashes count double only before a quote.
        {R"("--proxy-bypass-list=a\"b" "--x=a b\\" c\\d)", {R"(--proxy-bypass-list=a"b)", R"(--x=a b\)", R"(c\\d)"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.line);
        const platform::ProcessResult result = launch(each.line);
        EXPECT_EQ(result.exit_code, 5) << result.err.toStdString();
        EXPECT_THAT(split_lines(QString::fromUtf8(folder.read("arguments"))), ElementsAreArray(each.arguments));
    }
}

TEST_F(ChromeForWine, RefusesWhatChromeForWindowsWouldNotTake) {
    behind(R"(touch "$(dirname "$0")/started")");
    const QString profile = windows("账号文件夹");
    // The temporary folder's path has a blank, so every path is quoted.
    const QStringList lines{
        // Quoting: a trailing backslash that escapes the closing quote swallows the rest of the line.
        fmt(R"("--user-data-dir={}\" about:blank)", profile),
        fmt(R"("--user-data-dir={}""x")", profile),
        // Chrome takes a switch's value only after "=".
        fmt(R"(--user-data-dir "{}")", profile),
        // Path forms.
        fmt(R"("--user-data-dir=\\?\{}")", profile),
        R"(--user-data-dir=\\server\share\p)",
        R"(--user-data-dir=账号文件夹\甲)",
        R"(--user-data-dir=Z:tmp\甲)",
        fmt(R"("--user-data-dir={}\甲.")", profile),
        fmt(R"("--user-data-dir={}\甲 ")", profile),
        fmt(R"("--user-data-dir={}\CON\甲")", profile),
        fmt(R"("--user-data-dir={}\nul.txt")", profile),
        fmt(R"("--user-data-dir={}\a|b")", profile),
        fmt(R"("--user-data-dir={}\{}")", profile, QString(250, 'x')),
        fmt(R"(--remote-debugging-port=85x5 "--user-data-dir={}")", profile),
        // A file to open in place of a page.
        fmt(R"("{}\page.html")", profile),
    };
    for (const QString& line : lines) {
        SCOPED_TRACE(line);
        const platform::ProcessResult result = launch(line);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_THAT(result.err, HasText("chrome for wine: "));
    }
    EXPECT_FALSE(QFile::exists(folder.path("started")));
}

TEST_F(ChromeForWine, TakesItsBrowserWithItWhenItIsTerminated) {
    behind(R"(echo $$ > "$(dirname "$0")/pid"; exec sleep 600)");
    const platform::ProcessResult result = launch("about:blank", {"3000"});
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    const platform::ProcessId browser = folder.read("pid").trimmed().toLongLong();
    ASSERT_GT(browser, 0);
    EXPECT_TRUE(eventually([&] { return !platform::process_running(browser); }, 30s));
}

// The DevTools port that the command line names is the one the program reaches, over HTTP and WebSocket alike.
TEST_F(ChromeForWine, AnswersDevToolsOnThePortOfItsCommandLine) {
    behind(fmt("exec '{}' \"$@\"", chromium_wrapper()));
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    platform::make_directories(folder.path("账号文件夹/甲"));
    const platform::Process started = platform::Process::start(
        {.program = source_path("scripts/wine"),
         .arguments = {wine_launcher(), fmt(R"("{}" "--user-data-dir={}" --remote-debugging-port={} about:blank)",
                                            windows_path(folder.path("chrome.exe")), windows("账号文件夹/甲"), port)},
         .environment = chrome_for_wine_environment()});
    const auto shim = [&] {
        for (const platform::ProcessInfo& process : platform::list_processes()) {
            if (process.arguments.value(0).endsWith("chrome.exe") &&
                process.arguments.contains("--user-data-dir=" + windows("账号文件夹/甲")))
                return process.id;
        }
        return platform::ProcessId{0};
    };
    const auto end = qScopeGuard([&] {
        if (const platform::ProcessId id = shim()) platform::kill_process(id);
        started.wait(30s);
    });

    Json version;
    ASSERT_TRUE(eventually(
        [&] {
            try {
                version =
                    parse_json(net::HttpClient().send({.url = fmt("http://127.0.0.1:{}/json/version", port)}).body);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        },
        120s));
    const QString websocket = to_text(version["webSocketDebuggerUrl"]);
    EXPECT_TRUE(websocket.startsWith(fmt("ws://127.0.0.1:{}/devtools/browser/", port))) << websocket.toStdString();
    const browser::Browser browser = browser::Browser::attach(websocket, {.timeouts = PATIENT_TIMEOUTS});
    const browser::Page page = browser.latest_tab();
    show_html(page, "<input id=input type=file>");
    const QString video = folder.write("视频 1.mp4", "123");
    page.get(browser::Locator::id("input")).set_files({video});
    EXPECT_EQ(page.run(browser::Script("() => input.files[0].name + input.files[0].size")), "视频 1.mp43");
    EXPECT_NE(shim(), 0);
}

// The Windows tests start the proxies, OpenSSL and the like through the starter of Linux programs, which Wine waits
// on and ends as a Windows process.
TEST(LinuxProgramStarter, EndsWithItsProgramsCodeAndTakesItWithItWhenTerminated) {
    if (!chrome_for_wine_built()) GTEST_SKIP() << "winegcc is not installed (scripts/setup windows)";
    const TempDir folder;
    const auto launch = [&](const QString& words, const QStringList& timing = {}) {
        const QString line = '"' + windows_path(linux_program_starter()) + "\" " + words;
        return platform::run_process({.program = source_path("scripts/wine"),
                                      .arguments = QStringList{wine_launcher(), line} + timing,
                                      .environment = chrome_for_wine_environment()},
                                     180s);
    };
    const QString pid = folder.path("pid");
    struct Case {
        QString words;
        int exit_code;
    };
    const std::vector<Case> cases{
        {fmt(R"(/bin/sh -c "printf '%s\n' \"$0\" \"$1\" > '{}'; exit 7" "甲 乙" "a\"b")", folder.path("words")), 7},
        {"sh -c \"kill -TERM $$\"", 128 + 15},
        {"no-such-program", 127},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.words);
        const platform::ProcessResult result = launch(each.words);
        EXPECT_EQ(result.exit_code, each.exit_code) << result.err.toStdString();
    }
    EXPECT_THAT(split_lines(QString::fromUtf8(folder.read("words"))), ElementsAre("甲 乙", "a\"b"));

    const platform::ProcessResult ended = launch(fmt("sh -c \"echo $$ > '{}'; exec sleep 600\"", pid), {"3000"});
    ASSERT_EQ(ended.exit_code, 0) << ended.err.toStdString();
    const platform::ProcessId program = folder.read("pid").trimmed().toLongLong();
    ASSERT_GT(program, 0);
    EXPECT_TRUE(eventually([&] { return !platform::process_running(program); }, 30s));
}

}  // namespace
}  // namespace vantelo::test
