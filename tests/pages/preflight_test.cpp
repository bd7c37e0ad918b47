#include "base/text.h"
#include "pages/preflight/login_round.h"
#include "support/checks.h"

namespace vantelo::test {
using namespace pages;

TEST(LoginRound, RunsFourAtOnceButNeverTwoOnOnePortAndACancelSkipsTheRest) {
    std::vector<Account> accounts;
    for (const int port : {1, 1, 2, 3, 4, 5})
        accounts.push_back(
            {.name = fmt("账号{}", accounts.size()), .profile_dir = fmt("/p/{}", accounts.size()), .port = port});
    std::atomic<int> started = 0;
    const StopToken cancel;
    const auto check = [&](const Account& account) -> publishing::LoginCheckResult {
        if (++started == 4) cancel.request_stop();
        cancel.event().wait(60s);
        if (account.port == 2) throw RuntimeError("坏了");
        return {true, "好"};
    };
    const PreflightOutcome outcome{.account_count = 6,
                                   .results = check_logins(
                                       accounts, check, [](int, const auto&) {}, cancel)};
    EXPECT_THAT(
        outcome.text(),
        HasText(
            "（实际登录正常 3 个）\n任务表格：0 个\n\n逐账号登录检测：\n✓ 账号0：好\n✗ 账号2：检测失败：坏了\n✓ 账号3：好\n✓ 账号4：好"));
    EXPECT_EQ(started, 4);
}

}  // namespace vantelo::test
