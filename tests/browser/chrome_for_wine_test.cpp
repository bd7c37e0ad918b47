// The Chrome that the Windows program is given under Wine: it must read a command line as Chrome for Windows does,
// refuse what that would refuse, and stand for the browser in Wine's process table.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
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

// Whether the Linux process holds the loopback connection's end at `port` whose other end is at `peer_port`: Wine
// names a Windows process as a socket's owner only when that process holds it.
bool holds_connection(platform::ProcessId process, int port, int peer_port) {
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly)) return false;
    const auto end = [](int at) { return "0100007F:" + QByteArray::number(at, 16).rightJustified(4, '0').toUpper(); };
    QByteArray inode;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 9 && fields[1] == end(port) && fields[2] == end(peer_port)) inode = fields[9];
    }
    if (inode.isEmpty()) return false;
    const QDir descriptors(fmt("/proc/{}/fd", process));
    for (const QString& name : descriptors.entryList(QDir::System)) {
        if (QFile::symLinkTarget(descriptors.filePath(name)).endsWith("socket:[" + inode + "]")) return true;
    }
    return false;
}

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
        // A proxy elsewhere is Chromium's to reach, as it stands.
        {fmt(R"("--user-data-dir={}" --remote-debugging-port=0 --proxy-server=socks5://proxy.example:1080 about:blank)",
             windows("账号文件夹/甲 乙")),
         {"--user-data-dir=" + folder.path("账号文件夹/甲 乙"), "--remote-debugging-port=0",
          "--proxy-server=socks5://proxy.example:1080", "about:blank"}},
        // Chinese whose low byte is that of a character Windows forbids, or of the end of a text.
        {'"' + QString("--user-data-dir=" + windows("一为/甲")) + '"', {"--user-data-dir=" + folder.path("一为/甲")}},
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
        // Proxies that Chrome would ignore, and then connect directly, or that are not the one proxy of the program.
        "--proxy-server",
        "--proxy-server=",
        "--proxy-server=127.0.0.1:9",
        "--proxy-server=ftp://127.0.0.1:9",
        "--proxy-server=http://127.0.0.1",
        "--proxy-server=http://127.0.0.1:0",
        "--proxy-server=http://127.0.0.1:65536",
        "--proxy-server=http://user:secret@127.0.0.1:9",
        "--proxy-server=http://127.0.0.1:9/",
        "--proxy-server=http://[::1:9",
        "--proxy-server=http=127.0.0.1:9;https=127.0.0.1:9",
        "--proxy-server=http://a:9 --proxy-server=http://b:9",
    };
    for (const QString& line : lines) {
        SCOPED_TRACE(line);
        const platform::ProcessResult result = launch(line);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_THAT(result.err, HasText("chrome for wine: "));
    }
    EXPECT_FALSE(QFile::exists(folder.path("started")));
}

// And every process of it, such as Chromium's children, which the program cannot see: a child, and one whose parent
// has ended before.
TEST_F(ChromeForWine, TakesItsBrowserWithItWhenItIsTerminated) {
    behind(R"sh(cd "$(dirname "$0")"; sh -c 'sleep 600 & echo $! > orphan'; sleep 600 & echo $! > child
echo $$ > pid; wait)sh");
    const platform::ProcessResult result = launch("about:blank", {"3000"});
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    for (const char* name : {"pid", "child", "orphan"}) {
        SCOPED_TRACE(name);
        const platform::ProcessId process = folder.read(name).trimmed().toLongLong();
        ASSERT_GT(process, 0);
        EXPECT_TRUE(eventually([&] { return !platform::process_running(process); }, 30s));
    }
}

// Chromium reaches a proxy on the loopback address through the shim's own process, which Wine shows as the
// program's Chrome, so that a proxy that admits only its own user's processes admits it; the bytes pass unchanged
// both ways, a half-close included.
TEST_F(ChromeForWine, RelaysAProxyOnTheLoopbackAddressFromItsOwnProcess) {
    behind(R"sh(cd "$(dirname "$0")"; printf '%s\n' "$@" > arguments
# Its parent is the guard, whose parent is the shim.
sed 's/.*) . \([0-9]*\) .*/\1/' /proc/$PPID/stat > shim
exec python3 -c '
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1].rsplit(":", 1)[1])))
s.sendall(b"CONNECT centre:443")
s.shutdown(socket.SHUT_WR)
open("answer", "wb").write(s.makefile("rb").read())
 ' "$1")sh");
    // A socket of its own, since a QTcpSocket closes on its peer's half-close.
    const int relay = socket(AF_INET, SOCK_STREAM, 0);
    const auto close_relay = qScopeGuard([&] { close(relay); });
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(relay, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(relay, 1), 0);
    getsockname(relay, reinterpret_cast<sockaddr*>(&address), &size);
    const int port = ntohs(address.sin_port);
    const platform::Process started =
        platform::Process::start({.program = source_path("scripts/wine"),
                                  .arguments = {wine_launcher(), fmt(R"("{}" --proxy-server=socks5://127.0.0.1:{})",
                                                                     windows_path(folder.path("chrome.exe")), port)},
                                  .environment = chrome_for_wine_environment()});
    const auto end = qScopeGuard([&] { started.wait(60s); });

    pollfd waiting{.fd = relay, .events = POLLIN, .revents = 0};
    ASSERT_EQ(poll(&waiting, 1, 120'000), 1);
    const int browser = accept(relay, reinterpret_cast<sockaddr*>(&address), &size);
    ASSERT_GE(browser, 0);
    const auto close_browser = qScopeGuard([&] { close(browser); });
    const QStringList arguments = split_lines(QString::fromUtf8(folder.read("arguments")));
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_THAT(arguments[0].toStdString(), testing::MatchesRegex("--proxy-server=socks5://127\\.0\\.0\\.1:[0-9]+"));
    EXPECT_NE(arguments[0], fmt("--proxy-server=socks5://127.0.0.1:{}", port));
    const platform::ProcessId shim = folder.read("shim").trimmed().toLongLong();
    EXPECT_TRUE(holds_connection(shim, ntohs(address.sin_port), port));

    const timeval limit{.tv_sec = 30, .tv_usec = 0};
    setsockopt(browser, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    QByteArray request;
    char data[256];
    for (ssize_t got; (got = recv(browser, data, sizeof data, 0)) > 0;) request.append(data, got);
    EXPECT_EQ(request, "CONNECT centre:443");
    // Chromium's half of the connection is shut, and the answer still reaches it.
    const QByteArray answer = "HTTP/1.1 200 Connection established\r\n\r\n";
    EXPECT_EQ(send(browser, answer.constData(), answer.size(), 0), answer.size());
    shutdown(browser, SHUT_WR);
    ASSERT_TRUE(started.wait(60s));
    EXPECT_EQ(folder.read("answer"), answer);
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
