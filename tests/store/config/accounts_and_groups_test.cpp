#include "config_fixture.h"

namespace vantelo::test {
namespace {

Account account(const QString& name, const QStringList& groups = {}) {
    Account made{.name = name, .profile_dir = "/profiles/" + name, .port = 9000};
    made.set_groups(groups.value(0), groups);
    return made;
}

QString names_of(const JsonStore& store) {
    QString names;
    for (const Account& each : store.accounts()) names += each.name;
    return names;
}

// Groups A to D with the proxies P and Q; x links A with B, and y links B with C.
void add_linked_groups(JsonStore& store) {
    for (const char* group : {"A", "B", "C", "D"}) store.add_group(group);
    store.upsert_proxy({.name = "代理P", .proxy_id = "P"});
    store.upsert_proxy({.name = "代理Q", .proxy_id = "Q"});
    store.upsert_account(account("y", {"C", "B"}));
    store.upsert_account(account("x", {"A", "B"}));
}

TEST_F(ConfigTest, LoadingMergesAndOrdersAccounts) {
    auto& store = open(R"({"groups": ["G", "H"], "accounts": ["junk",
        {"name": "a", "group": "G", "profile_dir": "/p/a", "port": 1, "sort_order": 5, "created_at": 9, "remark": "r"},
        {"name": "等待登录", "profile_dir": "/p/x/../a", "port": 0, "remark": "", "proxy_id": "P"},
        {"name": "b", "group": "H", "profile_dir": "/p/b", "port": 2, "sort_order": "x", "douyin_id": "未读取到"},
        {"name": "c", "group": "H", "profile_dir": "/p/c", "port": 3, "sort_order": 5, "douyin_id": "未读取到",
         "created_at": 1, "proxy_id": "Q"}]})");
    ASSERT_EQ(names_of(store), "bca");
    const Account merged = store.accounts()[2];
    EXPECT_EQ(std::tuple(merged.port, merged.remark, merged.sort_order), std::tuple(0, QString("r"), 2));
    EXPECT_EQ(store.group_proxy_bindings(), (GroupProxyBindings{{"未分组", ""}, {"G", "P"}}));
    EXPECT_EQ(store.group_network_label("G"), "已删除代理");
    EXPECT_EQ(store.group_proxy_id("H"), "");
    EXPECT_EQ(store.effective_proxy_id(store.accounts()[1]), "Q");
}

TEST_F(ConfigTest, AccountsAreFoundByNameInDisplayOrder) {
    auto& store = open(R"({"accounts": [
        {"name": "甲", "profile_dir": "/p/1", "port": 1, "sort_order": 2},
        {"name": "乙", "profile_dir": "/p/2", "port": 2, "sort_order": 1},
        {"name": "甲", "profile_dir": "/p/3", "port": 3, "sort_order": 0}]})");
    const QHash<QString, Account> found = store.accounts_named({"甲", "乙", "丙", " 乙"});
    EXPECT_EQ(found.keys().size(), 2);
    EXPECT_EQ(found.value("甲").profile_dir, "/p/3");
    EXPECT_EQ(found.value("乙").profile_dir, "/p/2");
}

TEST_F(ConfigTest, AnUpdateNeverClearsAndEqualNumbersMerge) {
    auto& store = open();
    Account first = account("a", {"A", "B"});
    first.douyin_id = "42";
    first.cookie_secret = "kept";
    store.upsert_account(first);
    store.upsert_account(account("b"));
    store.set_account_remark(first.profile_dir, "备注");
    store.upsert_account(account("a", {"A"}));
    EXPECT_EQ(store.accounts()[0].group_display(), "A、B");
    EXPECT_EQ(store.accounts()[0].cookie_secret, "kept");
    EXPECT_EQ(store.accounts()[0].remark, "备注");
    store.upsert_account(account("a", {"A", "C"}));
    EXPECT_EQ(store.accounts()[0].group_display(), "A、C");

    Account again = account("c");
    again.douyin_id = "42";
    store.upsert_account(again);
    EXPECT_EQ(names_of(store), "bc");
    EXPECT_EQ(store.accounts()[1].cookie_secret, "kept");
    EXPECT_THAT(refusal([&] { store.set_account_remark(first.profile_dir, "x"); }), HasText("账号不存在"));
}

TEST_F(ConfigTest, ALateResultDoesNotBringBackADeletedRecord) {
    auto& store = open();
    add_linked_groups(store);
    const auto set_port = [](auto& record) { record.port = 77; };
    store.delete_account("/profiles/y");
    store.delete_proxy("P");
    EXPECT_FALSE(store.update_account("/profiles/y", set_port));
    EXPECT_FALSE(store.update_proxy("P", set_port));
    EXPECT_TRUE(store.update_account("/profiles/x", set_port));
    EXPECT_TRUE(store.update_proxy("Q", set_port));
    EXPECT_EQ(on_disk()["accounts"][0]["port"], 77);
    EXPECT_EQ(on_disk()["proxy_profiles"][0]["port"], 77);
}

TEST_F(ConfigTest, SelectedAccountsMoveAsABlock) {
    auto& store = open();
    for (const char* name : {"a", "b", "c", "d"}) store.upsert_account(account(name));
    const QStringList selection = {"/profiles/b", "/profiles/c"};
    for (const auto& [direction, order] :
         {std::pair(-1, "bcad"), {-1, "bcad"}, {2, "bcad"}, {1, "abcd"}, {1, "adbc"}}) {
        store.move_accounts(selection, direction);
        store.load();
        EXPECT_EQ(names_of(store), order);
    }
}

TEST_F(ConfigTest, LinkedGroupsShareOneNetwork) {
    auto& store = open();
    add_linked_groups(store);
    EXPECT_THAT(store.linked_groups_for_group("A"), ElementsAre("A", "B", "C"));
    EXPECT_THAT(refusal([&] { store.set_group_proxies({"A", "B"}, "P"); }), HasText("：C（本机直连）、B（代理P）。"));

    store.set_group_proxies({"A", " B ", "C"}, "P");
    EXPECT_EQ(store.effective_proxy_id(store.accounts()[0]), "P");
    store.set_group_proxy_enabled("A", false);
    EXPECT_EQ(store.group_network_label("C"), "代理P（已停用）");
    EXPECT_EQ(store.effective_proxy_id(store.accounts()[0]), "");

    store.set_group_proxy_enabled("C", true);
    EXPECT_THAT(store.groups_for_proxy("P"), ElementsAre("A", "B", "C"));
    store.delete_proxy("P");
    EXPECT_EQ(store.group_network_label("A"), "本机直连");
    EXPECT_EQ(store.accounts()[0].proxy_id, "");
}

TEST_F(ConfigTest, GroupRefusalsChangeNothing) {
    auto& store = open();
    add_linked_groups(store);
    store.set_group_proxies({"D"}, "Q");
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { store.add_group(" "); }, "不能为空"},
        {[&] { store.add_group(" A "); }, "已经存在"},
        {[&] { store.rename_group("A", "B"); }, "已经存在"},
        {[&] { store.rename_group("未分组", "E"); }, "不能重命名"},
        {[&] { store.delete_group("未分组"); }, "不能删除"},
        {[&] { store.set_group_proxies({}, "P"); }, "目标分组不存在。"},
        {[&] { store.set_group_proxies({"D"}, "gone"); }, "目标代理IP不存在"},
        {[&] { store.set_accounts_proxy({"/profiles/x"}, "gone"); }, "目标代理IP不存在"},
        {[&] { store.set_group_proxy_enabled("A", true); }, "请先为该分组设置代理IP"},
        {[&] { store.set_accounts_groups({"/profiles/x"}, {" "}); }, "至少选择一个"},
        {[&] {
             store.set_accounts_groups({"/profiles/x"}, {"E", "A", "F"});
         },
         "不存在：E、F。"},
        {[&] {
             store.set_accounts_groups({"/profiles/x"}, {"A", "D"});
         },
         "A（本机直连）、D（代理Q）"},
    };
    for (const auto& [change, message] : cases) EXPECT_THAT(refusal(change), HasText(message));
}

TEST_F(ConfigTest, AccountsFollowTheirRenamedOrDeletedGroup) {
    auto& store = open();
    add_linked_groups(store);
    store.set_group_proxies({"A", "B", "C"}, "P");
    store.rename_group("A", "E  ");
    EXPECT_THAT(store.groups(), ElementsAre("未分组", "E", "B", "C", "D"));
    EXPECT_EQ(store.accounts()[1].group_display(), "E、B");
    EXPECT_EQ(store.group_network_label("E"), "代理P");

    store.delete_group("E");
    EXPECT_EQ(store.accounts()[1].group + store.accounts()[1].proxy_id, "BP");
    store.delete_group("B");
    EXPECT_EQ(store.accounts()[1].group_display() + store.accounts()[1].proxy_id, "未分组");
    store.set_accounts_groups({"/profiles/x"}, {"C"});
    EXPECT_EQ(store.accounts()[1].group + store.accounts()[1].proxy_id, "CP");
}

}  // namespace
}  // namespace vantelo::test
