// The settings page, the dashboard and the violation monitor in the whole window.
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

#include "platform/files.h"
#include "platform/process_table.h"
#include "shell/ui/appearance.h"
#include "standin/chat_service.h"
#include "standin/creator_centre/content_routes.h"
#include "standin/statistics_service.h"
#include "support/app/installation.h"
#include "support/checks.h"
#include "support/widgets.h"

namespace vantelo::test {
using shell::PageId;

TEST(SettingsPage, KeepsATypedKeyAcrossProvidersAndTestsItForReal) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    const ChatService service;
    Installation installation;
    app::Application& app = installation.open_window();
    app.window.switch_page(PageId::Settings);
    shown_field<QLineEdit>(app.window, "API地址").setText(service.api_base());
    shown_field<QLineEdit>(app.window, "API Key").setText("my-key");
    shown_field<QComboBox>(app.window, "AI平台").setCurrentIndex(1);
    EXPECT_EQ(shown_field<QLineEdit>(app.window, "API Key").text(), "");
    shown_field<QComboBox>(app.window, "AI平台").setCurrentIndex(0);

    press(app.window, "测试接口并生成示例");
    ASSERT_TRUE(eventually([&] { return !installation.prompts.shown.empty(); }));
    EXPECT_EQ(installation.prompts.last().text, "连接成功。\n\n示例文案：my-key写的1");
    EXPECT_THAT(platform::read_file(app.paths.config_file()), Not(HasText("my-key")));
}

// The settings page in a laptop's window of 1280 x 720, with the program's appearance.
QWidget& settings_in_a_laptops_window(Installation& installation) {
    shell::apply_appearance(installation.paths());
    app::Application& app = installation.open_window();
    app.window.resize(1280, 720);
    app.window.switch_page(PageId::Settings);
    QCoreApplication::processEvents();
    return *app.window.page(PageId::Settings);
}

TEST(SettingsPage, TheWheelScrollsThePageAndChangesNoBox) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation;
    EXPECT_THAT(boxes_changed_by_the_wheel(*settings_in_a_laptops_window(installation).window()), testing::IsEmpty());
}

// Two buttons side by side that are closer than `gap`, as "left | right".
QStringList touching_buttons(const QWidget& page, int gap) {
    QList<const QPushButton*> shown;
    for (const QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->isVisible()) shown << button;
    }
    QStringList touching;
    for (const QPushButton* left : shown) {
        const QRect one(left->mapTo(&page, QPoint()), left->size());
        for (const QPushButton* right : shown) {
            const QRect other(right->mapTo(&page, QPoint()), right->size());
            const bool side_by_side = one.top() < other.bottom() && other.top() < one.bottom();
            if (side_by_side && other.left() >= one.center().x() && other.left() - one.right() - 1 < gap)
                touching << left->text() + " | " + right->text();
        }
    }
    return touching;
}

TEST(SettingsPage, ItsButtonsKeepApartInALaptopsWindow) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation;
    EXPECT_THAT(touching_buttons(settings_in_a_laptops_window(installation), 8), testing::IsEmpty());
}

// Where the fields of the page's forms begin, as "label: x", each x once: one x means the rows line up.
QStringList field_starts(const QWidget& page) {
    QStringList starts;
    QSet<int> seen;
    for (const QWidget* group : page.findChildren<QWidget*>()) {
        const auto* form = qobject_cast<const QFormLayout*>(group->layout());
        for (int row = 0; form != nullptr && group->isVisible() && row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            if (field == nullptr || label == nullptr || label->widget() == nullptr) continue;
            const int x = group->mapTo(&page, field->geometry().topLeft()).x();
            if (!seen.contains(x))
                starts << static_cast<const QLabel*>(label->widget())->text() + ": " + QString::number(x);
            seen.insert(x);
        }
    }
    return starts;
}

TEST(SettingsPage, TheFieldsOfAllItsGroupsLineUp) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation;
    EXPECT_THAT(field_starts(settings_in_a_laptops_window(installation)), testing::SizeIs(1));
}

TEST(SettingsPage, BindsToTheStatisticsServiceWithoutKeepingThePassword) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    const StatisticsService service(HttpServer::Scheme::Http);
    Installation installation;
    installation.set_endpoint("statistics_base_url", service.url());
    app::Application& app = installation.open_window();
    app.window.switch_page(PageId::Settings);
    for (const auto& [field, text] : {std::pair{"会员用户名", "u"}, {"会员ID", "7"}, {"会员密码", "secret"}})
        shown_field<QLineEdit>(app.window, field).setText(text);
    press(app.window, "绑定统计服务");
    ASSERT_TRUE(
        eventually([&] { return app.store.statistics_sync_config(true, "7").token == StatisticsService::TOKEN; }));
    EXPECT_THAT(platform::read_file(app.paths.config_file()), Not(HasText("\"secret\"")));
}

TEST(Dashboard, ThePreRunCheckReadsRealLogins) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation;
    const Account logged_in = installation.add_account("甲");
    installation.add_account("乙");
    app::Application& app = installation.open_window();
    // Puts the backed-up cookies into its profile; the other profile stays empty.
    app.account_service.confirm_login(logged_in);
    press(app.window, "运行前检测");
    ASSERT_TRUE(eventually([&] { return !installation.prompts.shown.empty(); }, 180s));
    EXPECT_THAT(installation.prompts.last().text, AllOf(HasText("✓ 甲"), HasText("✗ 乙")));
}

TEST(Dashboard, SaysThatPublishingRunsOnlyWhileItDoes) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation;
    installation.add_account("甲");
    const QString task = installation.add_task("任务", {"甲", "甲"});
    app::Application& app = installation.open_window();
    const auto hero = [&] {
        app.window.switch_page(PageId::Dashboard);
        QStringList texts;
        for (const QLabel* label : app.window.findChildren<QLabel*>())
            if (label->isVisible()) texts << label->text();
        return texts.join('\n');
    };
    EXPECT_THAT(hero(), AllOf(HasText("自动发布服务空闲"), Not(HasText("运行中")), Not(HasText("有序进行"))));
    app.desk.starter.execute_task_file(task);
    EXPECT_THAT(hero(), AllOf(HasText("自动发布服务运行中"), HasText("今天的矩阵发布正在有序进行")));
}

TEST(AccountsPage, AnImportedLoginPassesThePreRunCheck) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation old;
    const Account account = old.add_account("甲");
    old.open_window().account_service.confirm_login(account);
    old.close_window();

    Installation installation;
    installation.set_endpoint("creator_base_url", old.centre.url());
    app::Application& app = installation.open_window();
    app.window.switch_page(PageId::Accounts);
    installation.prompts.answers = QStringList{old.path()};
    press(app.window, "导入旧版账号");
    ASSERT_EQ(installation.prompts.last().title, "旧版账号导入完成") << installation.prompts.last().text;

    installation.prompts.shown.clear();
    app.window.switch_page(PageId::Dashboard);
    press(app.window, "运行前检测");
    ASSERT_TRUE(eventually([&] { return !installation.prompts.shown.empty(); }, 180s));
    EXPECT_THAT(installation.prompts.last().text, HasText("✓ 甲"));
}

TEST(ViolationMonitor, ASlotThatFallsDueDuringPublishingWaitsForTheBrowserAndPublishingGoesOnAfterIt) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    Installation installation({.extend = add_content_routes});
    installation.add_account("小店");
    installation.centre.change("小店", [](CreatorAccount& account) {
        account.works.push_back(
            {.title = "违规的", .published_at = QDateTime(QDate(2026, 1, 1), QTime(8, 0)), .status = "禁止播放"});
    });
    const QString task = installation.add_task("任务", {"小店", "小店"});
    JsonStore(installation.paths().config_file())
        .set_violation_settings({{"idle_enabled", true},
                                 {"idle_accounts", QStringList{"小店"}},
                                 {"scan_limit", 3},
                                 {"pending_schedule_slot", "2026-01-01 02:00"}});

    // The first check of the schedule comes two seconds after the start.
    app::Application& app = installation.open_window();
    app.desk.starter.execute_task_file(task);
    size_t most_browsers = 0;
    ASSERT_TRUE(eventually(
        [&] {
            most_browsers = std::max(most_browsers, installation.browsers().size());
            return app.desk.jobs.idle();
        },
        400s))
        << installation.run_log();

    QStringList order;
    for (const Json& event : installation.centre.events()) {
        if (event["event"] == "publish_click" || event["event"] == "deletion") order.append(to_text(event["event"]));
    }
    EXPECT_EQ(order, QStringList({"publish_click", "deletion", "publish_click"})) << installation.run_log();
    EXPECT_EQ(most_browsers, 1U);
}

// Nothing of the window would end it: it has to end by itself, however the window ends.
TEST(ViolationMonitor, TheBrowserOfAScanEndsWithTheWindow) {
    SKIP_WHERE_SEPARATE_PROCESS_RUNS_ELSEWHERE();
    // The scan waits on its list of works for as long as the window lives.
    std::atomic<bool> listing = false;
    std::atomic<bool> window_gone = false;
    const auto hold_the_list = [&](CreatorCentre& site) {
        add_content_routes(site);
        site.routes().set_pre_routing_handler([&](const httplib::Request& request, httplib::Response&) {
            if (request.path.find("/content/manage") != std::string::npos) {
                listing = true;
                while (!window_gone) system_clock().sleep(20ms);
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    };
    Installation installation({.extend = hold_the_list});
    // Before the stand-in stops, which waits for its requests.
    const auto release = qScopeGuard([&] { window_gone = true; });
    installation.add_account("小店");
    JsonStore(installation.paths().config_file())
        .set_violation_settings({{"idle_enabled", true},
                                 {"idle_accounts", QStringList{"小店"}},
                                 {"pending_schedule_slot", "2026-01-01 02:00"}});

    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "kill -9" : "SIGTERM");
        listing = window_gone = false;
        const platform::Process window = installation.start();
        ASSERT_TRUE(eventually([&] { return listing.load(); }, 180s)) << installation.run_log();
        ASSERT_EQ(installation.browsers("小店").size(), 1);
        const std::vector<platform::ProcessId> chromium = installation.processes().browser_trees;
        killed ? platform::kill_process(window.id()) : platform::terminate_process(window.id());
        ASSERT_TRUE(window.wait(30s));
        window_gone = true;
        EXPECT_THAT(platform::wait_for_processes(chromium, 30s), testing::IsEmpty());
    }
}

}  // namespace vantelo::test
