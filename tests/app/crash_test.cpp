#include "base/json.h"
#include "base/text.h"
#include "platform/process.h"
#include "shell/startup/crash_diagnostics.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace vantelo::test {
namespace {

struct Crash : testing::Test {
    TempDir logs;

    int run(const QString& way) const {
        return platform::run_process({.program = test_program("crashing_program"), .arguments = {logs.path(), way}},
                                     60s)
            .exit_code;
    }
    QByteArray file_ending(const QString& ending) const { return logs.read(logs.list().filter(ending).value(0)); }
};

TEST(CrashText, LosesSecretsAndQueries) {
    const std::pair<const char*, const char*> cases[] = {
        {"password=abc, next", "password=<redacted>, next"},
        {"passwords=abc", "passwords=abc"},
        {R"({"access_Token": "abc"})", R"({"access_Token": "<redacted>})"},
        {"Authorization: Bearer abc.def; x", "Authorization: <redacted>; x"},
        {"ck abc check abc", "ck <redacted> check abc"},
        {"POST /v1?x api_key=sk-123&y", "POST /v1?x api_key=<redacted>"},
        {R"({"apiKey": "sk-123", "model": "m"})", R"({"apiKey": "<redacted>, "model": "m"})"},
        {"API-KEY: sk-123", "API-KEY: <redacted>"},
        {"见 https://a.example/p?q=1&r=2 后", "见 https://a.example/p?<redacted> 后"},
        {"代理 socks5://甲:pass@10.0.0.1:1080 失败", "代理 socks5://<redacted>@10.0.0.1:1080 失败"},
        {"代理 http://user:p%40ss@proxy.example:8080/x", "代理 http://<redacted>@proxy.example:8080/x"},
        {"请求带 sessionid=abc123; sid_tt=def456; x=1", "请求带 sessionid=<redacted>; sid_tt=<redacted>; x=1"},
        {"sessionid_ss:abc", "sessionid_ss:<redacted>"},
        {"请求头 Bearer eyJhbGciOi.x.y 被拒绝", "请求头 Bearer <redacted> 被拒绝"},
        {"账号：甲 密码：ab12cd", "账号：甲 密码：<redacted>"},
        {"代理 1.2.3.4|8080|用户|秘密 无法连接", "代理 1.2.3.4|8080|<redacted> 无法连接"},
        {"proxy.example|443|u|p,", "proxy.example|443|<redacted>,"},
        {R"({"password": "a b c", "host": "h"})", R"({"password": "<redacted>, "host": "h"})"},
        {R"({"token": "x \" y"})", R"({"token": "<redacted>})"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(shell::redact_crash_text(text), expected);
}

TEST_F(Crash, AnErrorInAHandlerIsReportedAndTheProgramLivesOn) {
    EXPECT_EQ(run("handler"), 7);
    const Json report = parse_json(file_ending("_main_thread.json"));
    EXPECT_EQ(report["exception_type"], "ValueError");
    EXPECT_EQ(report["message"], "登录失败 token=<redacted>");
    EXPECT_THAT(to_text(report["traceback"]), AllOf(HasText("crash_test_throws"), Not(HasText("abc123"))));
}

TEST_F(Crash, AnErrorThatEscapesAThreadIsReported) {
    EXPECT_NE(run("thread"), 0);
    EXPECT_THAT(file_ending("_background_thread.json"), HasText("crash_test_throws"));
}

TEST_F(Crash, ANativeFaultLeavesTheStacksOfAllThreads) {
    EXPECT_NE(run("fault"), 0);
    EXPECT_THAT(file_ending(".log"),
                AllOf(HasText("] start V"), HasText("Segmentation fault"), HasText("crash_test_waits")));
}

}  // namespace
}  // namespace vantelo::test
