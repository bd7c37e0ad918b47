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

TEST(AccountIdentityText, IdsAreReadAsThePlatformWritesThem) {
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"lulu.2024"}, "lulu.2024"},
        {{"lulu", ".2024", "已认证"}, "lulu.2024"},
        {{"ｌｕｌｕ＿２０２４"}, "lulu_2024"},
        {{"\u200blulu", "\u2060.2024"}, "lulu.2024"},
        {{"lulu_2024 已认证"}, "lulu_2024"},
        {{"lulu", " 复制"}, "lulu"},
        {{"小店"}, ""},
        {{"店_1"}, ""},
    };
    for (const auto& [pieces, id] : cases) EXPECT_EQ(douyin_id_from_pieces(pieces), id) << pieces.join('|');
    EXPECT_EQ(extract_identity("小店\n抖音号：ｌｕｌｕ．２０２４").douyin_id, "lulu.2024");
}

TEST(AccountIdentityText, OnlyTheLoggedInUsersOwnCardNamesTheAccount) {
    const IdentityCard own{.names = {"复制", "已认证", "粉丝 321", "小店"},
                           .id_pieces = {"lulu", ".2024", "已认证"},
                           .text = "抖音号：\nlulu\n.2024\n小店\n粉丝\n321",
                           .own = true};
    const IdentityCard other{.names = {"别家"}, .id_pieces = {"bie_9"}, .text = "别家\n抖音号：bie_9\n粉丝 9999"};
    const AccountIdentity ours{"小店", "lulu.2024", "321"};
    const auto as = [](IdentityCard card, bool own, bool choice) {
        card.own = own;
        card.choice = choice;
        return card;
    };
    EXPECT_EQ(identity_of_cards({other, own}).identity, ours);
    EXPECT_EQ(identity_of_cards({as(other, false, true), as(own, false, false)}).identity, ours);
    EXPECT_TRUE(identity_of_cards({other, as(own, false, false)}).undecided);
    EXPECT_TRUE(identity_of_cards({as(other, true, false), own}).undecided);
    EXPECT_FALSE(identity_of_cards({}).undecided);
}

// The account service on a data root of its own, against the stand-in creator centre.
struct ServiceOnCentre {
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

struct Accounts : testing::Test, ServiceOnCentre {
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
};

// In each markup of the login and home pages.
struct AccountLogins : Accounts, testing::WithParamInterface<QString> {
    AccountLogins() {
        centre.set_visitor_page({{"dialect", GetParam()}});
        centre.change("小店", [](CreatorAccount& site) { site.page["dialect"] = GetParam(); });
    }
};

TEST_P(AccountLogins, ANewAccountLogsInIsCheckedAndIsDeleted) {
    Account account = service.create_and_launch("一组", " 店 a ");
    const browser::Page page = tab_of(account);
    page.navigate(centre.url("/creator-micro/home"));
    wait_for_text(page, "密码登录");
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

TEST_P(AccountLogins, ALoginIntoAnAccountThatIsAlreadyKeptUpdatesItAndKeepsItsOldProfileUntilAsked) {
    Account kept = profiles.account("旧店");
    kept.douyin_id = "dy_10001";
    kept.remark = "老客户";
    store.upsert_account(kept);
    platform::write_file(join_path(kept.profile_dir, "Cookies"), "old login");

    Account account = service.create_and_launch("一组", "新店");
    wait_for_text(tab_of(account), "密码登录");
    centre.scan_login_code("小店");
    wait_for_text(tab_of(account), "抖音号");
    const ConfirmedLogin confirmed = service.confirm_login(account, {.navigate_visible = true});

    EXPECT_EQ(confirmed.absorbed->profile_dir, kept.profile_dir);
    EXPECT_THAT(confirmed.notice, AllOf(HasText("账号“旧店”"), HasText(account.profile_dir), HasText("还保留着")));
    EXPECT_EQ(platform::path_key(confirmed.former_profile), platform::path_key(kept.profile_dir));
    ASSERT_EQ(store.accounts().size(), 1);
    const Account stored = store.accounts().at(0);
    EXPECT_THAT((QStringList{stored.name, stored.profile_dir, stored.remark}),
                ElementsAre("小店", account.profile_dir, "老客户"));
    EXPECT_EQ(stored.port, account.port);
    EXPECT_TRUE(QFile::exists(join_path(kept.profile_dir, "Cookies")));

    // Only a folder that no record uses any more goes, and only when asked.
    kept.profile_dir = account.profile_dir;
    EXPECT_THAT(service.delete_former_profile(kept), HasText("没有删除"));
    EXPECT_TRUE(QFile::exists(account.profile_dir));
    EXPECT_THAT(service.delete_former_profile(*confirmed.absorbed), HasText("已删除"));
    EXPECT_FALSE(QFile::exists(confirmed.absorbed->profile_dir));
}

TEST_P(AccountLogins, ALostLoginIsSeenAndComesBackFromTheBackup) {
    Account account = profiles.account("店 a");
    store.upsert_account(account);
    wait_for_text(tab_of(service.open_visual(account)), "密码登录");
    // Nothing is lost before the first login.
    EXPECT_EQ(service.validate_login(account).detail, "尚未登录，请在账号中心扫码登录");
    EXPECT_EQ(store.accounts().at(0).status, "等待登录");
    store.update_account(account.profile_dir, [](Account& stored) { stored.status = ACCOUNT_STATUS_LOGGED_IN; });
    EXPECT_EQ(service.validate_login(account).detail, "登录失效，需要重新扫码登录");
    EXPECT_EQ(store.accounts().at(0).status, "登录失效");

    account.cookie_secret = protect_cookies(centre.cookies("小店"));
    EXPECT_EQ(service.confirm_login(account, {.close_browser = false}).account.name, "小店");
    EXPECT_EQ(profiles.chrome_starts().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialects, AccountLogins, testing::Values("a", "b"));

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

// The creator centre as other sites write it: judged by whom the stand-in says is logged in.
struct IdentityOnPages : testing::TestWithParam<QString>, ServiceOnCentre {
    IdentityOnPages() {
        centre.add_account({.nickname = "小店", .douyin_id = "lulu.2024"});
        centre.add_account(OTHER);
        centre.set_visitor_page({{"dialect", GetParam()}});
        store.upsert_account(kept_other);
        platform::write_file(join_path(kept_other.profile_dir, "Cookies"), "other login");
        store.upsert_account(account);
        service.set_log([this](const QString& line) {
            const std::lock_guard lock(log_mutex);
            log << line;
        });
    }
    ~IdentityOnPages() override {
        // The other account is never bound to this login, renamed or deleted.
        const Account other = store.accounts().at(0);
        EXPECT_THAT((QStringList{other.name, other.douyin_id, other.profile_dir, other.status}),
                    ElementsAre(kept_other.name, kept_other.douyin_id, kept_other.profile_dir, kept_other.status));
        EXPECT_TRUE(QFile::exists(join_path(kept_other.profile_dir, "Cookies")));
    }

    Json page_with(Json manner) {
        manner["dialect"] = GetParam();
        manner["other_accounts"] = Json::array(
            {{{"nickname", OTHER.nickname}, {"douyin_id", OTHER.douyin_id}, {"followers", OTHER.followers}}});
        return manner;
    }
    // Shows the page in the account's open browser, as the site renders it.
    void show(const QString& url, const QString& text) {
        ASSERT_TRUE(wait_for_account_devtools(account, 20s, clock));
        const browser::Page tab = attach_to_debug_port(account.port, {30s, 60s, 60s}, clock, {}).latest_tab();
        tab.navigate(url, {.limit = 60s, .wait_for_load = true});
        ASSERT_TRUE(eventually([&] { return tab.body_text().contains(text); }, 30s)) << tab.body_text();
    }
    QStringList logged() {
        const std::lock_guard lock(log_mutex);
        return log;
    }

    const CreatorAccount OTHER{.nickname = "别家", .douyin_id = "bie_jia_9", .followers = 9999};
    Account kept_other = [this] {
        Account other = profiles.account("别家");
        other.douyin_id = OTHER.douyin_id;
        other.status = ACCOUNT_STATUS_LOGGED_IN;
        return other;
    }();
    Account account = profiles.account("店 a");
    std::mutex log_mutex;
    QStringList log;
};

TEST_P(IdentityOnPages, TheReadNamesThisAccountOrNoneWithASentence) {
    struct Manner {
        Json page;
        // Empty: the account as the stand-in keeps it.
        QString refusal = {};
    };
    const std::vector<Manner> manners = {
        {{{"others_as", "recent"}}},
        {{{"others_as", "recent"}, {"user_info_fails", true}}},
        {{{"others_as", "switch_menu"}, {"user_info_fails", true}}},
        {{{"id_written", "full_width"}, {"user_info_fails", true}}},
        {{{"id_written", "zero_width"}, {"others_as", "switch_menu"}, {"user_info_fails", true}}},
        {{{"others_as", "cards"}}},
        {{{"others_as", "cards"}, {"user_info_fails", true}}, "无法确定当前登录的账号"},
        {{{"stale_nickname", "旧名字"}}},
    };
    service.open_visual(account);
    show(centre.login_url("小店"), "抖音号");
    for (const Manner& manner : manners) {
        SCOPED_TRACE(dump_json(manner.page).toStdString());
        centre.change("小店", [&](CreatorAccount& site) { site.page = page_with(manner.page); });
        show(centre.url("/creator-micro/home"), "抖音号");
        if (!manner.refusal.isEmpty()) {
            EXPECT_THAT(thrown_message([&] { service.confirm_login(account, {.close_browser = false}); }),
                        HasText(manner.refusal));
            continue;
        }
        account = service.confirm_login(account, {.close_browser = false}).account;
        const CreatorAccount site = centre.account("小店");
        EXPECT_THAT((QStringList{account.name, account.douyin_id, account.followers}),
                    ElementsAre(site.nickname, site.douyin_id, QString::number(site.followers)));
    }
    EXPECT_THAT(logged(), ElementsAre(AllOf(HasText("旧名字"), HasText("以账号接口为准"))));
}

TEST_P(IdentityOnPages, ALoggedOutPageIsLoggedOutWhateverItRemembers) {
    service.open_visual(account);
    show(centre.login_url("小店"), "抖音号");
    account = service.confirm_login(account, {.close_browser = false}).account;
    account.cookie_secret.clear();
    centre.end_sessions("小店");

    for (const QString manner : {"login_page", "name", "card"}) {
        SCOPED_TRACE(manner.toStdString());
        centre.change("小店", [&](CreatorAccount& site) { site.page = page_with({{"logged_out_home", manner}}); });
        if (manner == "login_page") {
            show(centre.url("/login"), "密码登录");
        } else {
            show(centre.url("/creator-micro/home"), "小店");
        }
        const LoginCheckResult check = service.validate_login(account);
        EXPECT_FALSE(check.logged_in) << check.detail;
        EXPECT_EQ(check.detail, "登录失效，需要重新扫码登录");
        EXPECT_THAT(thrown_message([&] { service.confirm_login(account, {.close_browser = false}); }),
                    HasText("还没有完成登录"));
        EXPECT_EQ(store.accounts().at(1).status, "登录失效");
    }
}

TEST_P(IdentityOnPages, TheLoginCheckPassesTheAccountsOwnHome) {
    centre.change("小店", [&](CreatorAccount& site) { site.page = page_with({{"others_as", "switch_menu"}}); });
    service.open_visual(account);
    show(centre.login_url("小店"), "抖音号");
    EXPECT_TRUE(service.validate_login(account).logged_in);
}

INSTANTIATE_TEST_SUITE_P(Dialects, IdentityOnPages, testing::Values("a", "b"));

}  // namespace
}  // namespace vantelo::test
