#include "pages/accounts/ui/accounts_page.h"

#include "base/path.h"
#include "pages/accounts/account_actions.h"
#include "platform/files.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "base/text.h"
#include "pages/accounts/ui/add_account_dialog.h"
#include "pages/accounts/ui/group_choice_dialogs.h"
#include "pages/accounts/ui/group_management_dialog.h"
#include "pages/accounts/ui/proxy_editor_dialog.h"
#include "pages/accounts/ui/proxy_manager_dialog.h"
#include "pages/accounts/ui/readable_columns.h"
#include "publishing/chrome/devtools_endpoint.h"
#include "publishing/chrome/profile_processes.h"
#include "shell/ui/appearance.h"
#include "standin/creator_centre/creator_centre.h"
#include "store/protected_secret.h"
#include "support/checks.h"
#include "support/publishing/account_profiles.h"
#include "support/publishing/real_proxy.h"
#include "support/shell/fake_prompts.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using namespace pages;

// Runs `answer` on the dialog that the next click opens.
void in_next_dialog(std::function<void(QWidget&)> answer) {
    QTimer::singleShot(0, [answer] { answer(*QApplication::activeModalWidget()); });
}

void press_in_row(const QWidget& view, int row, const QString& caption) {
    const auto* table = view.findChild<QTableWidget*>();
    press(*table->cellWidget(row, table->columnCount() - 1), caption);
}

struct AccountCentre : testing::Test {
    AccountCentre() { page.show(); }
    ~AccountCentre() override {
        BackgroundJob::cancel_all();
        BackgroundJob::wait_for_all(60s);
    }

    void add_routes(CreatorCentre& site) {
        site.routes().Get("/echo", [](const httplib::Request& request, auto& response) {
            reply_json(response, {{"ip", request.remote_addr}});
        });
        site.routes().Get("/where/.*", [](const auto&, auto& response) { reply_json(response, {{"city", "深圳"}}); });
    }
    Account add(const QString& name, const QStringList& groups = {DEFAULT_GROUP},
                const QString& status = ACCOUNT_STATUS_LOGGED_IN) {
        Account account{.name = name, .profile_dir = profiles.profile_root() + "/" + name, .status = status};
        account.set_groups(groups.first(), groups);
        store.upsert_account(account);
        return account;
    }
    QStringList ticked() const {
        QStringList names;
        for (const Account& account : page.selected_accounts()) names << account.name;
        return names;
    }
    void filter(const QString& group) { shown_field<QComboBox>(page, "账号分组").setCurrentText(group); }
    QTableWidget& table() const { return *page.findChild<AccountTable*>(); }
    // What an operator of some weeks has: long names, groups and cities, ids, counts, ports and every state.
    void fill_as_in_use() {
        const QStringList groups = {"华东区美食探店矩阵", "华南母婴好物分组", "西南户外测评账号组"};
        const QStringList cities = {"杭州市西湖区", "上海市浦东新区", "广州市天河区"};
        const QStringList statuses = {ACCOUNT_STATUS_LOGGED_IN, "登录失效", ACCOUNT_STATUS_WAITING, "网络检测超时"};
        QStringList proxies;
        for (int index = 0; index < 3; ++index) {
            ProxyEndpoint proxy = service.save_proxy({.name = fmt("{}住宅代理线路{}", cities[index], index + 1),
                                                      .protocol = index % 2 ? "socks5" : "http",
                                                      .host = fmt("10.20.{}.{}", index, 140 + index),
                                                      .port = 30000 + index});
            proxy.region = cities[index];
            proxy.last_ip = fmt("203.0.113.{}", 200 + index);
            proxy.last_checked = 1'798'000'000;
            proxy.expires_at = "2027-01-31 23:59:59";
            store.upsert_proxy(proxy);
            proxies << proxy.proxy_id;
            store.add_group(groups[index]);
        }
        store.set_group_proxies({groups[0]}, proxies[0]);
        store.set_group_proxies({groups[2]}, proxies[2]);
        for (int index = 0; index < 8; ++index) {
            Account account = add(long_account_name(index), {groups[index % 3]}, statuses[index % 4]);
            account.douyin_id = fmt("dy{}", 58'120'000 + 37 * index);
            account.followers = fmt("{}.{}万", 30 + index, index);
            account.port = 18555 + index;
            account.remark = index % 3 ? "" : "主号，晚间八点后发布，周末停更";
            store.upsert_account(account);
        }
    }
    bool box_appears(const QString& title) {
        return eventually([&] { return prompts.last().title == title; }, 120s);
    }

    CreatorCentre centre{{.extend = [this](CreatorCentre& site) { add_routes(site); }}};
    // Only the test proxy can resolve it.
    const QString proxied_url = fmt("http://{}:{}", PROXIED_HOST, centre.port());
    TestProfiles profiles;
    PatientClock clock;
    JsonStore store{profiles.path("config.json")};
    publishing::AccountService service{{store, endpoints(), clock, profiles.ports()}, profiles.profile_root()};
    FakePrompts prompts;
    AccountTools tools{store, service, prompts};
    AccountsPage page{tools, profiles.path()};

private:
    Endpoints endpoints() const {
        Endpoints addresses;
        addresses.creator_base_url = addresses.douyin_base_url = proxied_url;
        addresses.ip_echo_url = proxied_url + "/echo";
        addresses.ip_location_base_url = centre.url("/where");
        addresses.chrome_path = profiles.chrome_path();
        return addresses;
    }
};

// A 1280 by 720 window beside the expanded sidebar, in the program's own style: every nickname is whole on one line,
// every caption can be read, and nothing scrolls sideways.
TEST_F(AccountCentre, ALaptopWindowShowsEveryNicknameWholeAndEveryCaption) {
    const ProgramStyle style;
    for (int index = 0; index < 8; ++index) add(long_account_name(index));
    page.refresh_accounts();
    page.resize(1280 - 260 - 2 * 12, 720 - 2 * 12);
    QTest::qWait(100);
    const auto& table = *page.findChild<QTableWidget*>();
    EXPECT_LE(column_widths(table), table.viewport()->width());
    // The cells pad their text by 3 px and the style by 3 more.
    EXPECT_THAT(cut_cells(table, 1, 6), testing::IsEmpty());
    EXPECT_THAT(cells_not_painted_whole(table, 1), testing::IsEmpty());
    EXPECT_THAT(cut_captions(table), testing::IsEmpty());
}

// The proxy list in a laptop's screen, in the program's own style: every name is whole in the two lines of its row,
// broken between its words, every address whole with its port, every exit address whole, the cities, times and
// bound groups broken between their words, every caption whole or broken between its words, and nothing scrolls
// sideways.
TEST_F(AccountCentre, ALaptopScreenShowsEveryProxyNameAndAddressWhole) {
    const ProgramStyle style;
    fill_as_in_use();
    const QStringList cities = {"杭州市西湖区", "上海市浦东新区", "广州市天河区"};
    for (int index = 3; index < 6; ++index) {
        service.save_proxy({.name = fmt("{}住宅代理线路{}", cities[index % 3], index + 1),
                            .protocol = index % 2 ? "socks5" : "http",
                            .host = fmt("10.20.{}.{}", index, 140 + index),
                            .port = 30000 + index});
    }
    ProxyManagerDialog manager(tools);
    manager.resize(1280, 720);
    manager.show();
    QTest::qWait(100);
    const auto& table = *manager.findChild<QTableWidget*>();
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(cut_captions(table), testing::IsEmpty());
    EXPECT_THAT(captions_broken_but(table, {"实际|出口IP", "城市/|地区", "检测|时间", "检测|状态", "绑定|分组",
                                            "备注|名称", "代理|地址"}),
                testing::IsEmpty());
    // The cells pad their text by 2 px and the style by 3 more.
    EXPECT_THAT(cut_cells(table, 1, 5), testing::IsEmpty());
    for (const int column : {0, 1, 2, 3, 5, 7}) EXPECT_THAT(cells_not_painted_whole(table, column), testing::IsEmpty());
    for (const int column : {4, 8}) EXPECT_THAT(cells_not_painted_whole(table, column, true), testing::IsEmpty());
    EXPECT_THAT(buttons_crowded(table, 9), testing::IsEmpty());
    EXPECT_THAT(labels_broken_inside_words(manager), testing::IsEmpty());
    for (int row = 0; row < table.rowCount(); ++row)
        EXPECT_EQ(table.item(row, 0)->toolTip(), table.item(row, 0)->text());
}

// The groups in a laptop's screen: the counts and exit addresses whole, the names and cities whole or broken between
// their words, the buttons apart, and nothing scrolls sideways.
TEST_F(AccountCentre, ALaptopScreenShowsTheGroupsNamesBetweenTheirWords) {
    const ProgramStyle style;
    fill_as_in_use();
    GroupManagementDialog groups(tools);
    groups.resize(1280, 720);
    groups.show();
    QTest::qWait(100);
    const auto& table = *groups.findChild<QTableWidget*>();
    EXPECT_LE(column_widths(table), table.viewport()->width());
    EXPECT_THAT(
        captions_broken_but(table, {"账号分组|名称", "是否启用|代理", "代理|城市", "检测时间/|有效期", "实际|出口IP"}),
        testing::IsEmpty());
    for (const int column : {1, 2, 4}) EXPECT_THAT(cells_not_painted_whole(table, column), testing::IsEmpty());
    for (const int column : {0, 3, 5}) EXPECT_THAT(cells_not_painted_whole(table, column, true), testing::IsEmpty());
    EXPECT_THAT(buttons_crowded(table, 6), testing::IsEmpty());
}

// An operator's accounts in a laptop's window and on a large screen: the ids, counts, states, ports and the proxies'
// cities and addresses whole, the names whole or broken between their words, the buttons apart, and the captions
// whole or broken between their words. The remark keeps more than a character or two.
TEST_F(AccountCentre, ALaptopWindowShowsTheShortValuesWholeAndBreaksNamesBetweenWords) {
    const ProgramStyle style;
    fill_as_in_use();
    // An account shown in two groups.
    Account shared = store.accounts().front();
    shared.set_groups(shared.group, {"华南母婴好物分组"});
    store.upsert_account(shared);
    page.refresh_accounts();
    QTableWidget plain;
    plain.ensurePolished();
    const int style_type = plain.font().pixelSize();
    ASSERT_GT(style_type, 15);
    for (const int width : {1280, 1740}) {
        page.resize(width - 260 - 2 * 12, 720 - 2 * 12);
        QTest::qWait(100);
        const auto& table = *page.findChild<QTableWidget*>();
        EXPECT_LE(column_widths(table), table.viewport()->width()) << width;
        for (const int column : {1, 2, 3, 4, 5, 6, 7})
            EXPECT_THAT(cells_not_painted_whole(table, column), testing::IsEmpty()) << width;
        const QString remark = painted_lines(table, 0, 8).join("");
        EXPECT_GE(remark.section("…", 0, 0).size(), 4) << remark.toStdString() << " " << width;
        // Whether in a row or one above the other, the buttons stand apart and clear of the row's edges.
        EXPECT_THAT(buttons_crowded(table, 9, 3), testing::IsEmpty()) << width;
        // The folder's line breaks between the folder and its note, or at a separator of the path, never inside a
        // word of the note.
        EXPECT_THAT(labels_broken_inside_words(page), testing::IsEmpty()) << width;
        // Denser only where the room is short, and never below 15 px.
        const int type = painted_option(table, table.model()->index(0, 1)).font.pixelSize();
        EXPECT_GE(type, width == 1740 ? style_type : 15) << width;
        EXPECT_THAT(captions_broken_but(table, {"抖音|昵称", "账号|分组", "登录|状态", "代理|状态", "账号|操作"}),
                    testing::IsEmpty())
            << width;
    }
    EXPECT_EQ(table().item(0, 8)->toolTip(), "主号，晚间八点后发布，周末停更\n双击后可手动填写账号备注");
    // The folder's line, in whatever lines it stands, is one sentence that the operator can select with the mouse.
    QStringList selectable;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->textInteractionFlags() & Qt::TextSelectableByMouse) selectable << label->text();
    }
    EXPECT_THAT(selectable.join("").toStdString(),
                testing::AllOf(testing::StartsWith("账号Profile目录："),
                               testing::EndsWith("账号文件夹（保存在当前软件目录，不占用C盘固定目录）")));
}

// The proxy editor's description, at the editor's least and first width, breaks only between its words.
TEST_F(AccountCentre, TheProxyEditorsDescriptionBreaksBetweenWords) {
    const ProgramStyle style;
    const ProxyEndpoint proxy =
        service.save_proxy({.name = "重庆静态IP", .protocol = "http", .host = "10.0.0.1", .port = 30000});
    for (const bool editing : {false, true}) {
        ProxyEditorDialog editor(tools, editing ? std::optional(proxy) : std::nullopt);
        editor.show();
        for (const int width : {840, 900, 1200}) {
            editor.resize(width, editor.height());
            QTest::qWait(50);
            EXPECT_THAT(labels_broken_inside_words(editor), testing::IsEmpty()) << width << editing;
        }
    }
}

// The groups to tick stand in columns, each some way after the text of the one before, and wrap inside their card
// rather than run to its edge, at the dialog's first width and at its least.
TEST(BatchGroups, TheChoicesStandApartInsideTheirCard) {
    const ProgramStyle style;
    const QStringList groups = {"未分组", "华东区美食探店矩阵", "华南母婴好物分组", "西南户外测评账号组", "默认分组"};
    BatchGroupDialog dialog(groups, 9, {"华东区美食探店矩阵"});
    dialog.show();
    const int first = dialog.width();
    QTest::qWait(50);
    // Three to a row at first.
    EXPECT_EQ(dialog.findChildren<QCheckBox*>()[2]->y(), dialog.findChildren<QCheckBox*>()[0]->y());
    for (const int width : {first, dialog.minimumWidth()}) {
        dialog.resize(width, dialog.heightForWidth(width));
        QTest::qWait(50);
        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), groups.size());
        const QWidget& card = *boxes[0]->parentWidget();
        const QRect inside = card.contentsRect().marginsRemoved(card.layout()->contentsMargins());
        QSet<int> columns;
        for (int index = 0; index < boxes.size(); ++index) {
            const QCheckBox& box = *boxes[index];
            const QRect painted(box.pos(), box.sizeHint());
            EXPECT_TRUE(inside.contains(painted)) << box.text() << " at " << width;
            columns << box.x();
            if (index > 0 && boxes[index - 1]->y() == box.y()) {
                const int text_end = boxes[index - 1]->x() + boxes[index - 1]->sizeHint().width();
                EXPECT_GE(box.x() - text_end, 16) << box.text() << " at " << width;
            }
        }
        EXPECT_LE(columns.size(), 3) << width;
    }
}

// Names go on in a second line at a mark, a number or a place, else between their words of two characters, or else
// drop their middle and keep their end.
TEST(ReadableColumns, NamesAndCaptionsBreakBetweenWords) {
    const ProgramStyle style;
    QTableWidget widget;
    widget.ensurePolished();
    const QFontMetrics metrics = widget.fontMetrics();
    const auto em = [&](double count) { return int(metrics.horizontalAdvance("国") * count) + 2; };
    const std::vector<std::tuple<QString, int, QString>> names = {
        {"华东区美食探店矩阵", em(9), "华东区美食探店矩阵"},
        {"华东区美食探店矩阵", em(7), "华东区\n美食探店矩阵"},
        {"杭州美食探店官方旗舰01号", em(11), "杭州美食探店官方旗舰\n01号"},
        {"杭州美食探店官方旗舰01号", em(6), "杭州美食探…\n01号"},
        {"杭州美食探店官方旗舰", em(6), "杭州美食探店\n官方旗舰"},
        {"杭州美食探店官方旗舰", em(4), "杭州美食\n…方旗舰"},
        {"成都家居收纳生活馆04号", em(7), "成都家居收纳\n生活馆04号"},
        {"杭州市西湖区 · 203.0.113.200", em(8), "杭州市西湖区 ·\n203.0.113.200"},
        {"1 个（华东区美食探店矩阵）", em(9), "1 个（华东区\n美食探店矩阵）"},
        {"华东区美食探店矩阵、默认分组", em(10), "华东区美食探店矩阵、\n默认分组"},
        {"2026-12-29 15:00:00", em(6), "2026-12-29\n15:00:00"},
        {"默认分组", em(3), "默认\n分组"},
    };
    for (const auto& [name, width, shown] : names) {
        QString lines = name_in_lines(metrics, name, width);
        lines.replace(QChar::LineSeparator, '\n');
        EXPECT_EQ(lines, shown) << name;
    }
    const std::vector<std::pair<QString, QString>> captions = {
        {"选择", "选择"},
        {"抖音号", "抖音号"},
        {"抖音昵称", "抖音\n昵称"},
        {"实际出口IP", "实际\n出口IP"},
        {"城市/地区", "城市/\n地区"},
        {"检测时间/有效期", "检测时间/\n有效期"},
        {"账号分组名称", "账号分组\n名称"},
    };
    for (const auto& [caption, shown] : captions) EXPECT_EQ(caption_in_two_lines(metrics, caption), shown);
}

TEST_F(AccountCentre, TicksSurvivePagesAndFiltersAndDecideWhoIsRegrouped) {
    for (int number = 1; number <= 16; ++number) add(fmt("店{}", number));
    add("新店", {"一组"}, ACCOUNT_STATUS_WAITING);
    page.refresh_accounts();
    press(page, "全选 / 取消");
    EXPECT_THAT(ticked(), ElementsAre("店16"));

    add("新店", {"一组"});
    page.refresh_accounts();
    EXPECT_THAT(ticked(), ElementsAre("店16"));
    filter("一组");
    press(page, "全选 / 取消");
    EXPECT_THAT(ticked(), ElementsAre("店16", "新店"));

    in_next_dialog([](QWidget& dialog) { press(dialog, "确认设置分组"); });
    press(page, "批量修改分组");
    EXPECT_EQ(prompts.last().text, "已将 2 个账号设置到：一组。");
    ASSERT_EQ(table().rowCount(), 2);
    table().item(1, 8)->setText("总店");
    press(page, "上移");
    EXPECT_EQ(store.accounts().at(15).remark, "总店");

    store.delete_group("一组");
    page.refresh_accounts();
    EXPECT_EQ(table().rowCount(), 15);
}

// Accounts of "未分组" moved to a group behind a proxy: the direct group cannot stay beside it, and a choice that the
// store refuses stays in the dialog to be mended.
TEST_F(AccountCentre, RegroupingBehindAProxyUnticksTheDirectGroupAndARefusalKeepsTheDialog) {
    store.add_group("代理组");
    store.add_group("直连组");
    const ProxyEndpoint proxy = service.save_proxy({.name = "重庆", .host = "127.0.0.1", .port = 9});
    store.set_group_proxies({"代理组"}, proxy.proxy_id);
    add("店 a");
    add("店 b");
    // Accounts that are logged in come ticked.
    page.refresh_accounts();
    ASSERT_THAT(ticked(), testing::UnorderedElementsAre("店 a", "店 b"));

    const auto box = [](QWidget& dialog, const QString& group) -> QCheckBox& {
        for (auto* box : dialog.findChildren<QCheckBox*>()) {
            if (box->text() == group) return *box;
        }
        throw std::runtime_error("no box");
    };
    QStringList ticked_after_choice;
    bool open_after_refusal = false;
    in_next_dialog([&](QWidget& dialog) {
        dialog.findChild<QComboBox*>()->setCurrentText("代理组");
        for (const QString& group : QStringList{"未分组", "代理组", "直连组"}) {
            if (box(dialog, group).isChecked()) ticked_after_choice << group;
        }
        box(dialog, "直连组").setChecked(true);
        press(dialog, "确认设置分组");
        open_after_refusal = dialog.isVisible();
        box(dialog, "直连组").setChecked(false);
        press(dialog, "确认设置分组");
    });
    press(page, "批量修改分组");

    EXPECT_THAT(ticked_after_choice, ElementsAre("代理组"));
    EXPECT_TRUE(open_after_refusal);
    EXPECT_THAT(prompts.titles(), ElementsAre("设置失败", "设置完成"));
    EXPECT_EQ(prompts.last().text, "已将 2 个账号设置到：代理组。");
    for (const Account& account : store.accounts()) EXPECT_THAT(account.groups, ElementsAre("代理组")) << account.name;
}

// The choice of a group's proxy opens with nothing in focus that the wheel could turn: scrolling past it on the way to
// the buttons leaves the proxy that is bound.
TEST_F(AccountCentre, TheWheelLeavesAGroupsProxyAsItWasUntilItsBoxIsClicked) {
    shell::apply_appearance({});
    std::vector<ProxyEndpoint> proxies;
    for (const char* name : {"重庆", "成都", "贵阳"})
        proxies.push_back(service.save_proxy({.name = name, .host = "127.0.0.1", .port = 9}));
    GroupProxySelectionDialog dialog("代理组", proxies, proxies[1].proxy_id);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.selected_proxy_id(), proxies[1].proxy_id);
    EXPECT_THAT(boxes_changed_by_the_wheel(dialog), testing::IsEmpty());
    EXPECT_EQ(dialog.selected_proxy_id(), proxies[1].proxy_id);

    auto& choice = *dialog.findChild<QComboBox*>();
    QTest::mouseClick(&choice, Qt::LeftButton);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    turn_wheel(choice, -1);
    EXPECT_EQ(dialog.selected_proxy_id(), proxies[2].proxy_id);
}

TEST_F(AccountCentre, AConfirmedDeleteStopsTheAccountsWorkFirst) {
    const Account account = profiles.account("店 a");
    store.upsert_account(account);
    page.refresh_accounts();
    std::vector<size_t> accounts_at_stop;
    QObject::connect(&page.account_actions(), &AccountActions::about_to_delete,
                     [&] { accounts_at_stop.push_back(store.accounts().size()); });
    prompts.answer_yes = false;
    press_in_row(page, 0, "删除");
    EXPECT_THAT(accounts_at_stop, ElementsAre());

    press_in_row(page, 0, "进入创作者中心");
    ASSERT_TRUE(eventually([&] { return !page.account_actions().busy(); }));
    table().setCurrentCell(0, 1);
    press(page, "重新读取账号信息");
    prompts.answer_yes = true;
    press_in_row(page, 0, "删除");
    ASSERT_TRUE(eventually([&] { return !page.account_actions().busy(); }));

    EXPECT_THAT(accounts_at_stop, ElementsAre(1));
    EXPECT_TRUE(prompts.titles().contains("删除完成")) << prompts.last().text;
    EXPECT_THAT(store.accounts(), ElementsAre());
    EXPECT_THAT(publishing::profile_process_ids(account.profile_dir), ElementsAre());
    EXPECT_FALSE(QFile::exists(account.profile_dir));
}

TEST_F(AccountCentre, BindingAProxyAsksForLinkedGroupsAndClosesTheirBrowsers) {
    store.add_group("一组");
    store.add_group("二组");
    Account account = profiles.account("店 a");
    account.set_groups("二组", {"一组"});
    store.upsert_account(account);
    const ProxyEndpoint proxy = service.save_proxy({.name = "重庆", .host = "127.0.0.1", .port = 9});
    service.open_visual(account);
    GroupManagementDialog groups(tools);
    groups.show();

    for (const bool consent : {false, true}) {
        prompts.answer_yes = consent;
        in_next_dialog([](QWidget& dialog) {
            dialog.findChild<QComboBox*>()->setCurrentIndex(1);
            press(dialog, "确认");
        });
        press_in_row(groups, 1, "设置代理");
        EXPECT_EQ(store.effective_proxy_id(account), consent ? proxy.proxy_id : "");
        EXPECT_EQ(publishing::profile_processes(account.profile_dir).empty(), consent);
    }
    EXPECT_THAT(prompts.last().text, HasText("2 个关联分组；1 个现有账号"));
    QCoreApplication::processEvents();
    press_in_row(groups, 1, "停用代理");
    EXPECT_EQ(store.effective_proxy_id(account), "");
}

TEST_F(AccountCentre, EnablingAProxyThatIsGoneNeverGoesDirect) {
    store.add_group("一组");
    const ProxyEndpoint proxy = service.save_proxy({.name = "重庆", .host = "127.0.0.1", .port = 9});
    store.set_group_proxies({"一组"}, proxy.proxy_id);
    const Account account = add("店 a", {"一组"});
    QFile file(profiles.path("config.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json document = parse_json(file.readAll().toStdString());
    document["proxy_profiles"] = Json::array();
    TempDir folder;
    JsonStore imported(folder.write("config.json", QByteArray::fromStdString(document.dump())));

    GroupManagementDialog groups({imported, service, prompts});
    groups.show();
    press_in_row(groups, 1, "启用代理");
    EXPECT_EQ(prompts.last().text, "请先为该分组设置代理IP。");
    EXPECT_EQ(imported.effective_proxy_id(account), proxy.proxy_id);
}

// The field is masked for the password's sake; the operator still sees which address was read.
TEST_F(AccountCentre, ThePastedAddressShowsBesideItsFieldWithoutItsPassword) {
    ProxyEditorDialog editor(tools, std::nullopt);
    editor.show();
    auto& field = shown_field<QLineEdit>(editor, "代理地址");
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    field.setText("http://me:s3cret@10.0.0.1:8080");
    QStringList shown;
    for (const QLabel* label : editor.findChildren<QLabel*>())
        if (label->isVisible()) shown << label->text();
    EXPECT_THAT(shown.join('\n'), AllOf(HasText("已识别：http://me:******@10.0.0.1:8080"), Not(HasText("s3cret"))));
}

TEST_F(AccountCentre, AnEditKeepsWhatWasNotPastedAndNeedsANewTest) {
    const auto save = [&](const std::optional<ProxyEndpoint>& proxy, const QString& text) {
        ProxyEditorDialog editor(tools, proxy);
        editor.show();
        shown_field<QLineEdit>(editor, "代理地址").setText(text);
        press(editor, "保存代理IP");
        return editor.result() == QDialog::Accepted;
    };
    ASSERT_TRUE(save({}, "10.0.0.1|8080|me|secret"));
    for (const char* refused : {"", "10.0.0.2|8080|me", "10.0.0.1:8080"}) EXPECT_FALSE(save({}, refused));
    EXPECT_THAT(prompts.titles(), ElementsAre("请填写代理", "代理格式错误", "保存失败"));

    ProxyEndpoint tested = store.proxies().at(0);
    tested.status = PROXY_STATUS_OK;
    tested.region = "深圳";
    tested.last_ip = "203.0.113.7";
    ASSERT_TRUE(save(tested, ""));
    ProxyEndpoint saved = store.proxies().at(0);
    EXPECT_THAT((QStringList{saved.status, saved.last_ip, unprotect_local_secret(saved.password_secret)}),
                ElementsAre("待检测", "203.0.113.7", "secret"));

    ASSERT_TRUE(save(tested, "10.0.0.2:1080"));
    saved = store.proxies().at(0);
    EXPECT_THAT((QStringList{saved.host, saved.region, saved.last_ip, saved.password_secret}),
                ElementsAre("10.0.0.2", "深圳", "", ""));
}

TEST_F(AccountCentre, AProxyTestOutlivesItsDialog) {
    service.save_proxy({.name = "重庆", .host = "127.0.0.1", .port = unused_port()});
    {
        ProxyManagerDialog manager(tools);
        manager.show();
        press_in_row(manager, 0, "检测");
    }
    ASSERT_TRUE(BackgroundJob::wait_for_all(60s));
    QCoreApplication::processEvents();
    EXPECT_EQ(store.proxies().at(0).status, PROXY_STATUS_FAILED);
    EXPECT_THAT(prompts.titles(), ElementsAre());
}

TEST_F(AccountCentre, AnAccountIsAddedBehindItsGroupsProxyAndItsLoginIsReadUnasked) {
    centre.add_account({.nickname = "小店"});
    const RealProxy proxy("http");
    store.add_group("一组");
    store.set_group_proxies({"一组"}, service.save_proxy(proxy.endpoint(), PROXY_PASSWORD).proxy_id);
    AddAccountDialog dialog(tools, {"一组"});
    dialog.show();
    shown_field<QLineEdit>(dialog, "抖音昵称").setText("店 a");
    press(dialog, "创建账号环境");
    ASSERT_TRUE(box_appears("创建失败")) << "the proxy is untested";
    {
        ProxyManagerDialog manager(tools);
        manager.show();
        press_in_row(manager, 0, "检测");
        ASSERT_TRUE(box_appears("代理检测通过")) << prompts.last().text;
        EXPECT_THAT(prompts.last().text, HasText(PROXY_EXIT_IP));
    }

    press(dialog, "创建账号环境");
    ASSERT_TRUE(eventually([&] { return !store.accounts().empty(); }));
    const Account waiting = store.accounts().at(0);
    ASSERT_TRUE(publishing::wait_for_account_devtools(waiting, 20s, clock));
    publishing::attach_to_debug_port(waiting.port, {30s, 60s, 60s}, clock, {})
        .latest_tab()
        .navigate(proxied_url + "/creator-micro/home", {.limit = 60s, .wait_for_load = true});
    QCoreApplication::processEvents();
    press(dialog, "我已登录，确认读取");
    ASSERT_TRUE(box_appears("尚未读取成功"));

    centre.scan_login_code("小店");
    ASSERT_TRUE(box_appears("添加成功")) << prompts.last().text;
    const Account account = store.accounts().at(0);
    EXPECT_THAT((QStringList{account.name, account.group, account.status}), ElementsAre("小店", "一组", "登录正常"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_THAT(publishing::profile_process_ids(account.profile_dir), ElementsAre());
}

// A login into a Douyin id that another record holds moves that record onto the new profile; its old folder is the
// operator's to delete or keep.
struct AbsorbedLogins : testing::Test {
    AbsorbedLogins() {
        centre.add_account({.nickname = "小店"});
        kept.douyin_id = centre.account("小店").douyin_id;
        store.upsert_account(kept);
        platform::write_file(join_path(kept.profile_dir, "Cookies"), "old login");
    }
    ~AbsorbedLogins() override {
        BackgroundJob::cancel_all();
        BackgroundJob::wait_for_all(60s);
    }

    CreatorCentre centre;
    TestProfiles profiles;
    PatientClock clock;
    JsonStore store{profiles.path("config.json")};
    publishing::AccountService service{
        {store,
         {.creator_base_url = centre.url(), .douyin_base_url = centre.url(), .chrome_path = profiles.chrome_path()},
         clock,
         profiles.ports()},
        profiles.profile_root()};
    FakePrompts prompts;
    AccountTools tools{store, service, prompts};
    Account kept = profiles.account("旧店");
};

TEST_F(AbsorbedLogins, TheDialogAsksAndKeepsTheOldFolderUnlessTold) {
    prompts.answers = QStringList{"保留原账号目录"};
    AddAccountDialog dialog(tools, {DEFAULT_GROUP});
    dialog.show();
    shown_field<QLineEdit>(dialog, "抖音昵称").setText("新店");
    press(dialog, "创建账号环境");
    ASSERT_TRUE(eventually([&] { return store.accounts().size() == 2; }));
    // The dialog reads the login by itself once the code is scanned.
    centre.scan_login_code("小店");
    ASSERT_TRUE(eventually([&] { return prompts.last().title == "已更新原有账号"; }, 120s)) << prompts.last().text;

    const auto asked = std::ranges::find(prompts.shown, QString("choose"), &FakePrompts::Shown::kind);
    ASSERT_NE(asked, prompts.shown.end());
    EXPECT_THAT(asked->text, AllOf(HasText("账号“旧店”"), HasText(platform::resolve_path(kept.profile_dir))));
    EXPECT_THAT(prompts.titles(), Not(testing::Contains("添加成功")));
    EXPECT_THAT(prompts.last().text, HasText("已保留"));
    EXPECT_TRUE(QFile::exists(join_path(kept.profile_dir, "Cookies")));
    ASSERT_EQ(store.accounts().size(), 1);
    EXPECT_THAT((QStringList{store.accounts().at(0).name, file_name(store.accounts().at(0).profile_dir)}),
                ElementsAre("小店", "新店"));
}

TEST_F(AbsorbedLogins, TheOldFolderGoesOnlyOnTheOperatorsWord) {
    const Account moved = [&] {
        Account account = kept;
        account.profile_dir = profiles.profile_root() + "/新店";
        return account;
    }();
    store.update_account(kept.profile_dir, [&](Account& stored) { stored.profile_dir = moved.profile_dir; });
    const publishing::ConfirmedLogin login{
        .account = moved, .absorbed = kept, .notice = "抖音号已有账号", .former_profile = kept.profile_dir};
    for (const auto& [answer, gone] : {std::pair{"", false}, {"保留原账号目录", false}, {"删除原账号目录", true}}) {
        prompts.answers = QStringList{answer};
        EXPECT_THAT(settle_absorbed_login(tools, login), HasText(gone ? "已删除" : "已保留")) << answer;
        EXPECT_EQ(QFile::exists(join_path(kept.profile_dir, "Cookies")), !gone) << answer;
    }
}

}  // namespace
}  // namespace vantelo::test
