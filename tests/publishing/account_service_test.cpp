#include "publishing/accounts/account_service.h"

#include <QFile>

#include "base/path.h"
#include "platform/files.h"
#include "publishing/accounts/cookie_secret.h"
#include "publishing/accounts/identity.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/chrome/profile_processes.h"
#include "standin/creator_centre/creator_centre.h"
#include "support/checks.h"
#include "support/publishing/account_profiles.h"

namespace vantelo::test {
namespace {

using namespace publishing;

TEST(AccountIdentityText, MenuEntriesAndPromptsAreNoNicknames) {
    EXPECT_EQ(
        extract_identity("首页\n小 店 | 抖音号：abc_123\n粉丝 1.2 万", {"发布视频\n扫码登录", "店", QString(41, 'x')}),
        (AccountIdentity{"小 店", "abc_123", "1.2万"}));
}

struct Accounts : testing::Test {
    Accounts() { centre.add_account({.nickname = "小店"}); }

    browser::Page tab_of(const Account& account) {
        EXPECT_TRUE(wait_for_account_devtools(account, 20s, clock));
        return attach_to_debug_port(account.port, {30s, 60s, 60s}, clock, {}).latest_tab();
    }
    void wait_for_text(const browser::Page& page, const QString& text) {
        ASSERT_TRUE(eventually([&] {
            try {
                return page.body_text().contains(text);
            } catch (const browser::ContextLostError&) {
                return false;
            }
        }));
    }

    CreatorCentre centre;
    TestProfiles profiles;
    PatientClock clock;
    JsonStore store{profiles.path("config.json")};
    AccountContext context{
        store,
        {.creator_base_url = centre.url(), .douyin_base_url = centre.url(), .chrome_path = profiles.chrome_path()},
        clock,
        profiles.ports()};
    AccountService service{context, profiles.profile_root()};
};

TEST_F(Accounts, ANewAccountLogsInIsCheckedAndIsDeleted) {
    Account account = service.create_and_launch("一组", " 店 a ");
    const browser::Page page = tab_of(account);
    page.navigate(centre.url("/creator-micro/home"));
    wait_for_text(page, "扫码登录");
    EXPECT_THAT(thrown_message([&] { service.confirm_login(account); }), HasText("还没有完成登录"));

    centre.scan_login_code("小店");
    wait_for_text(page, "抖音号");
    account = service.confirm_login(account, {.navigate_visible = true}).account;
    EXPECT_THAT((QStringList{account.name, account.douyin_id, account.followers, account.group, account.status}),
                ElementsAre("小店", "dy_10001", "321", "一组", "登录正常"));
    EXPECT_THAT(store.accounts(), ElementsAre(account));
    EXPECT_EQ(cookie_identity_api(context, account, unprotect_cookies(account.cookie_secret)).nickname, "小店");
    EXPECT_THAT(profile_process_ids(account.profile_dir), ElementsAre());

    EXPECT_TRUE(service.validate_login(account).logged_in);
    EXPECT_THAT(profile_process_ids(account.profile_dir), ElementsAre());

    EXPECT_EQ(service.create_and_launch("二组", "店 A").profile_dir, account.profile_dir);
    EXPECT_TRUE(service.delete_account(account));
    EXPECT_FALSE(QFile::exists(account.profile_dir));
    EXPECT_THAT(store.accounts(), ElementsAre());
}

TEST_F(Accounts, ALoginIntoAnAccountThatIsAlreadyKeptUpdatesItAndRemovesItsOldProfile) {
    Account kept = profiles.account("旧店");
    kept.douyin_id = "dy_10001";
    kept.remark = "老客户";
    store.upsert_account(kept);
    platform::write_file(join_path(kept.profile_dir, "Cookies"), "old login");

    Account account = service.create_and_launch("一组", "新店");
    wait_for_text(tab_of(account), "扫码登录");
    centre.scan_login_code("小店");
    wait_for_text(tab_of(account), "抖音号");
    const ConfirmedLogin confirmed = service.confirm_login(account, {.navigate_visible = true});

    EXPECT_EQ(confirmed.absorbed->profile_dir, kept.profile_dir);
    EXPECT_THAT(confirmed.notice, AllOf(HasText("账号“旧店”"), HasText(account.profile_dir), HasText("已删除")));
    ASSERT_EQ(store.accounts().size(), 1);
    const Account stored = store.accounts().at(0);
    EXPECT_THAT((QStringList{stored.name, stored.profile_dir, stored.remark}),
                ElementsAre("小店", account.profile_dir, "老客户"));
    EXPECT_EQ(stored.port, account.port);
    EXPECT_FALSE(QFile::exists(kept.profile_dir));
    EXPECT_TRUE(QFile::exists(account.profile_dir));
}

TEST_F(Accounts, ALostLoginIsSeenAndComesBackFromTheBackup) {
    Account account = profiles.account("店 a");
    store.upsert_account(account);
    wait_for_text(tab_of(service.open_visual(account)), "扫码登录");
    EXPECT_EQ(service.validate_login(account).detail, "登录失效，需要重新扫码登录");
    EXPECT_EQ(store.accounts().at(0).status, "登录失效");

    account.cookie_secret = protect_cookies(centre.cookies("小店"));
    EXPECT_EQ(service.confirm_login(account, {.close_browser = false}).account.name, "小店");
    EXPECT_EQ(profiles.chrome_starts().size(), 1);
}

TEST_F(Accounts, CookiesOfOtherSitesAreNotSent) {
    Json cookies = centre.cookies("小店");
    cookies[0]["domain"] = ".example.com";
    EXPECT_FALSE(cookie_identity_api(context, {}, cookies).known());
}

TEST_F(Accounts, ARefusedProxyOrLabelStartsAndCreatesNothing) {
    Account account = profiles.account("店 a");
    account.set_groups("未绑定组");
    account.proxy_id = "gone";
    account.status = "登录失效";
    store.upsert_account(account);
    EXPECT_THAT(thrown_message([&] { service.create_and_launch(account.group, "新店"); }), HasText("已经不存在"));
    // Named as the dialog labels its field.
    EXPECT_THAT(thrown_message([&] { service.create_and_launch("", ".."); }),
                HasText(R"(抖音昵称不能包含 < > : " / \ | ? *，)"));
    EXPECT_EQ(thrown_message([&] { service.create_and_launch("", " "); }), "请先填写抖音昵称。");
    EXPECT_THAT(service.validate_login(account).detail, HasText("已经不存在"));
    EXPECT_EQ(store.accounts().at(0).status, "登录失效");
    EXPECT_EQ(store.accounts().size(), 1u);
    EXPECT_FALSE(QFile::exists(profiles.profile_root() + "/新店"));
    EXPECT_THAT(profiles.chrome_starts(), ElementsAre());
}

// As a publishing run's Chrome is just after its start: on the profile, but not yet on the account's port.
TEST_F(Accounts, AChromeThatIsStillStartingIsClosedBeforeItsFolderGoes) {
    const Account account = profiles.account("店 a");
    store.upsert_account(account);
    platform::Process::start(
        {.program = profiles.chrome_path(), .arguments = {"--user-data-dir=" + account.profile_dir}});
    ASSERT_TRUE(eventually([&] { return !profile_process_ids(account.profile_dir).empty(); }));

    EXPECT_TRUE(service.delete_account(account));
    EXPECT_THAT(profile_process_ids(account.profile_dir), ElementsAre());
    EXPECT_FALSE(QFile::exists(account.profile_dir));
}

TEST_F(Accounts, AFolderOutsideTheProfileRootIsNeverDeleted) {
    for (const QString& folder : {profiles.profile_root(), profiles.profile_root() + "/.."}) {
        store.upsert_account({.name = "旧店", .profile_dir = folder});
        EXPECT_FALSE(service.delete_account(store.accounts().at(0)));
        EXPECT_TRUE(QFile::exists(folder));
        EXPECT_THAT(store.accounts(), ElementsAre());
    }
}

}  // namespace
}  // namespace vantelo::test
