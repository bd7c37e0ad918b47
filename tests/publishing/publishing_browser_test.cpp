#include "publishing/chrome/publishing_browser.h"

#include <QTcpServer>

#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/linux_programs.h"
#include "support/publishing/account_profiles.h"

namespace vantelo::test {
namespace {

using namespace publishing;

struct AccountChrome : testing::Test {
    PublishingBrowser launcher_with(Clock& time) {
        return {{.chrome_path = profiles.chrome_path()}, fixed_proxy({}), [](const QString&) {}, time};
    }

    TestProfiles profiles;
    PatientClock clock;
    PublishingBrowser launcher = launcher_with(clock);
};

TEST_F(AccountChrome, OnlyTheProfilesOwnChromeEnds) {
    const Account shop1 = profiles.account("shop1"), shop10 = profiles.account("shop10"),
                  spaced = profiles.account("店 a");
    for (const Account& account : {shop1, shop10, spaced}) launcher.open(account, true);
    EXPECT_THAT(profiles.chrome_starts().last(),
                AllOf(HasText("1920,1080 --headless=new about:blank"), Not(HasText("allow-origins"))));
    EXPECT_FALSE(chrome_debug_port_owned_by_profile(shop10.port, shop1.profile_dir));

    const auto before = launcher.browser_process_diagnostic(shop1);
    // Under Wine the Windows process table holds the Chrome for Wine, not the Chromium processes behind it.
    EXPECT_GT(before.profile_process_pids.size(), WINDOWS_BUILD ? 0u : 1u);
    close_profile_chrome(shop1.profile_dir + "/");
    close_profile_chrome(profiles.profile_root() + "/店");
    EXPECT_THAT(platform::wait_for_processes(before.profile_process_pids, 30s), ElementsAre());
    EXPECT_TRUE(launcher.browser_process_diagnostic(shop1).tracked_exit_code);
    EXPECT_TRUE(wait_for_account_devtools(shop10, 10s, clock));
    EXPECT_TRUE(wait_for_account_devtools(spaced, 10s, clock));

    const platform::ProcessId first = launcher.browser_process_diagnostic(spaced).tracked_pid;
    EXPECT_EQ(launcher.open(spaced, true).page.url(), "about:blank");
    EXPECT_FALSE(platform::process_running(first));
}

TEST_F(AccountChrome, AForeignBrowserKeepsThePortAndTheAccountMoves) {
    JsonStore store(profiles.path("config.json"));
    const Account account = profiles.account("shop1");
    store.upsert_account(account);
    store.upsert_account(profiles.account("shop10"));
    Account foreign = profiles.account("foreign");
    foreign.port = account.port;
    launcher.open(foreign, true);

    EXPECT_THAT(thrown_message([&] { launcher.open(account, true); }),
                AllOf(HasText(fmt("调试端口 {} 当前被程序“", account.port)), HasText("其他软件或其他账号")));
    EXPECT_EQ(profiles.chrome_starts().size(), 1);
    EXPECT_EQ(ensure_debug_port(store, foreign, profiles.ports()).port, foreign.port);
    EXPECT_EQ(ensure_debug_port(store, account, profiles.ports()).port, account.port + 2);
    EXPECT_EQ(store.accounts().at(0).port, account.port + 2);
}

// Left over by another program, or a browser that hangs: the port is taken although nothing answers on it.
TEST_F(AccountChrome, APortHeldWithoutAnAnswerIsNamedWithItsHolderAndMovedAway) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, static_cast<quint16>(profiles.ports().first)));
    JsonStore store(profiles.path("config.json"));
    Account account = profiles.account("shop1");
    account.port = holder.serverPort();
    store.upsert_account(account);
    const QString pid = QString::number(platform::current_process_id());

    EXPECT_THAT(port_holder(account.port), HasText(fmt("（PID {}）", pid)));
    EXPECT_THAT(thrown_message([&] { launcher.open(account, true); }),
                AllOf(HasText(fmt("调试端口 {} 当前被", account.port)), HasText(pid)));
    EXPECT_EQ(profiles.chrome_starts().size(), 0);

    const Account moved = ensure_debug_port(store, account, profiles.ports());
    EXPECT_NE(moved.port, account.port);
    EXPECT_EQ(store.accounts().at(0).port, moved.port);
    holder.close();
    EXPECT_EQ(port_holder(account.port), "其他软件");
    EXPECT_EQ(ensure_debug_port(store, moved, profiles.ports()).port, moved.port);
}

TEST_F(AccountChrome, AStartThatNeverAnswersFailsAfter45Seconds) {
    profiles.set_browser_script("#!/bin/sh\n");
    TestClock time;
    EXPECT_THAT(thrown_message([&] { launcher_with(time).open(profiles.account("shop1"), true); }),
                HasText("45 秒内没有启动完成"));
    EXPECT_EQ(time.monotonic(), 45s);
}

}  // namespace
}  // namespace vantelo::test
