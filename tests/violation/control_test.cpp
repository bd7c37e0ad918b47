// The barrier, the controller and the page, with accounts whose browser fails to start once the test lets it.
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "base/text.h"
#include "shell/ui/appearance.h"
#include "support/checks.h"
#include "support/clocks.h"
#include "support/shell/fake_prompts.h"
#include "support/violation/monitor_fixture.h"
#include "support/widgets.h"
#include "violation/ui/violation_page.h"

namespace vantelo::test {
using namespace violation;
namespace {

struct MonitorControl : testing::Test {
    MonitorControl() {
        fixture.on_open = [this] {
            ++visits;
            may_end.wait(60s);
            throw RuntimeError("没有浏览器");
        };
        QObject::connect(&state, &MonitorState::log, [this](const QString& line) { log.append(line); });
    }
    ~MonitorControl() override { may_end.set(); }

    // The clock starts at 09:00.
    void schedule(const QString& times = "10:00") { barrier.save_violation_idle_settings({true, times, 10, {"小店"}}); }

    void check_after(Seconds time) {
        clock.advance(time);
        barrier.check_idle_violation_scan();
    }

    void let_run_end() {
        may_end.set();
        ASSERT_TRUE(eventually([&] { return !scans.busy(); }));
        may_end.clear();
    }

    QString add_record(const QString& title, const QString& rule, const QString& handling) {
        return fixture.records.upsert_record({.account_name = "小店",
                                              .work_key = title,
                                              .work_title = title,
                                              .risk_type = "禁止播放",
                                              .rule_action = rule,
                                              .handling_status = handling});
    }

    TestClock clock;
    LocalEvent may_end;
    std::atomic<int> visits = 0;
    QStringList log;
    MonitorFixture fixture{clock};
    FakePublishing publishing;
    FakePrompts prompts;
    MonitorState state{fixture.context, fixture.store, publishing};
    ScanController scans{state, prompts};
    MaintenanceBarrier barrier{state, scans};
};

}  // namespace

TEST_F(MonitorControl, ADueSlotHoldsPublishingWaitsForItAndRunsOnce) {
    schedule("02:00, 10:00");
    check_after(59min);
    EXPECT_FALSE(publishing.held);

    publishing.running = QStringList{"小店"};
    check_after(1min);
    check_after(10min);
    check_after(1min);
    EXPECT_TRUE(publishing.held && !scans.busy());
    EXPECT_EQ(log.filter("已等待安全节点").size(), 1);
    EXPECT_EQ(member(fixture.store.violation_settings(), "pending_schedule_slot"), "2026-03-10 10:00");

    publishing.running.clear();
    barrier.try_start_scheduled_violation_scan();
    EXPECT_TRUE(publishing.held && scans.scanning());
    let_run_end();
    check_after(1min);
    EXPECT_FALSE(publishing.held);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(state.settings.last_schedule_delay_seconds, 660);
}

TEST_F(MonitorControl, AReviewThatNoScanSettlesHoldsPublishingOnlyOnce) {
    add_record("作品", ACTION_REVIEW, status::AWAITING_REVIEW);
    schedule("08:00");
    check_after(200min);
    let_run_end();
    check_after(30s);
    EXPECT_FALSE(publishing.held);
    EXPECT_EQ(visits, 1);
}

TEST_F(MonitorControl, AScheduledScanThatStartsBehindTheQuestionRefusesTheOperators) {
    schedule();
    prompts.on_shown = [&](const auto& shown) {
        if (shown.kind == "question") check_after(1h);
    };
    scans.run_violation_scan({"小店"});
    EXPECT_EQ(prompts.titles(), QStringList({"确认执行真实巡检", "正在巡检"}));
    scans.stop_violation_scan();
    let_run_end();
    EXPECT_FALSE(publishing.held || merged_violation_settings(fixture.store.violation_settings()).idle_enabled);
}

TEST_F(MonitorControl, ASlotWaitsQuietlyForARetryWhichHoldsPublishingToo) {
    const QString id = add_record("作品", ACTION_DELETE, status::FAILED);
    publishing.queued = QStringList{"小店"};
    scans.execute_violation_record_action({id});
    EXPECT_EQ(prompts.last().title, "发布任务尚未停止");

    publishing.queued.clear();
    schedule();
    scans.execute_violation_record_action({id});
    EXPECT_TRUE(publishing.held);
    check_after(1h);
    int saves = 0;
    QObject::connect(&state, &MonitorState::settings_saved, &state, [&] { ++saves; });
    barrier.try_start_scheduled_violation_scan();
    EXPECT_EQ(saves, 0);

    let_run_end();
    EXPECT_EQ(prompts.last().text, "本次只处理所选失败记录：成功删除 0 条；仍失败或需人工复核 1 条。");
    EXPECT_TRUE(publishing.held);
    barrier.save_violation_idle_settings({});
    EXPECT_FALSE(publishing.held);
}

TEST_F(MonitorControl, ThePageFiltersAndDeletesHistoryAndSavesTheRules) {
    for (int number = 0; number < 10; ++number)
        add_record(fmt("作品{}", number), ACTION_DELETE,
                   number < 3    ? status::OVER_DAILY_LIMIT
                   : number == 3 ? status::DELETED_STILL_LISTED
                                 : status::DELETED);
    ViolationPage page(state, scans, barrier, prompts);
    page.resize(1500, 940);
    page.show();
    page.refresh();
    auto* tabs = page.findChild<QTabWidget*>();
    tabs->setCurrentIndex(2);
    const auto* table = tabs->currentWidget()->findChild<QTableWidget*>();
    ASSERT_TRUE(eventually([&] { return table->rowCount() == 8; }));

    for (auto* filter : tabs->currentWidget()->findChildren<QComboBox*>()) filter->setCurrentText(status::FAILED);
    for (const char* button : {"查询", "全选本页", "删除所选记录"}) press(page, button);
    EXPECT_EQ(fixture.handling().filter("已删除").size(), 6);
    EXPECT_EQ(fixture.handling().size(), 6);

    tabs->setCurrentIndex(4);
    tabs->currentWidget()->findChild<QComboBox*>()->setCurrentText(ACTION_REVIEW);
    press(page, "保存清理规则");
    const ViolationSettings saved = merged_violation_settings(fixture.store.violation_settings());
    EXPECT_EQ(saved.action_for("审核不通过") + saved.idle_accounts.join(','), "二次复核小店");
}

// Every account of a running scan shows where its scan stands, and none is left "正在巡检中" once it has ended.
TEST_F(MonitorControl, TheAccountsTabShowsWhereEachAccountsScanStands) {
    Account second{.name = "二店", .profile_dir = fixture.root.path("second"), .status = ACCOUNT_STATUS_LOGGED_IN};
    fixture.store.upsert_account(second);
    ViolationPage page(state, scans, barrier, prompts);
    page.refresh();
    const auto* table = page.findChild<QTabWidget*>()->widget(0)->findChild<QTableWidget*>();
    const auto task_status = [&](const QString& name) {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1)->text() == name) return table->item(row, 4)->text();
        }
        return QString();
    };
    scans.run_violation_scan({"小店", "二店"});
    ASSERT_TRUE(eventually([&] { return task_status("小店") == "正在巡检中：连接账号浏览器"; }));
    EXPECT_EQ(task_status("二店"), "正在巡检中：排队等待");

    let_run_end();
    EXPECT_EQ(task_status("小店"), "空闲可巡检");
    EXPECT_EQ(task_status("二店"), "空闲可巡检");
}

// Without a saved choice the tab ticks the accounts that can be scanned; a saved choice stands as it was saved.
TEST_F(MonitorControl, TheFirstFillTicksOnlyLoggedInAccountsUnlessAChoiceWasSaved) {
    const struct {
        QString name;
        QString status;
    } accounts[] = {{"小店", ACCOUNT_STATUS_LOGGED_IN}, {"新店", ACCOUNT_STATUS_WAITING}, {"旧店", "登录失效"}};
    for (const auto& [name, status] : accounts) {
        Account account = name == "小店" ? fixture.account : Account{.name = name, .profile_dir = "/x/" + name};
        account.status = status;
        fixture.store.upsert_account(account);
    }
    const auto ticked = [](const ViolationPage& page) {
        const auto* table = page.findChild<QTabWidget*>()->widget(0)->findChild<QTableWidget*>();
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (static_cast<QCheckBox*>(table->cellWidget(row, 0))->isChecked()) names << table->item(row, 1)->text();
        }
        return names;
    };
    {
        ViolationPage page(state, scans, barrier, prompts);
        page.refresh();
        EXPECT_THAT(ticked(page), testing::ElementsAre("小店"));
    }
    barrier.save_violation_idle_settings({false, "02:00", 10, {"小店", "旧店"}});
    ViolationPage page(state, scans, barrier, prompts);
    page.refresh();
    EXPECT_THAT(ticked(page), testing::ElementsAre("小店", "旧店"));
}

// The scan at these times deletes works: what the field cannot read must neither run nor turn into another time.
TEST_F(MonitorControl, ScanTimesThatCannotBeReadAreRefusedWhereTheyWereTyped) {
    schedule("10:00, 14:30");
    ViolationPage page(state, scans, barrier, prompts);
    page.resize(1500, 940);
    page.show();
    page.refresh();
    auto& times = shown_field<QLineEdit>(page, "每天巡查时间");
    EXPECT_EQ(times.text(), "10:00, 14:30");

    times.setFocus();
    times.selectAll();
    QTest::keyClicks(&times, "25:99,abc, 7:05");
    QTest::keyClick(&times, Qt::Key_Return);
    const auto stored = [&] { return merged_violation_settings(fixture.store.violation_settings()).schedule_times; };
    EXPECT_EQ(stored(), QStringList({"10:00", "14:30"}));
    EXPECT_EQ(times.text(), "10:00, 14:30");
    const auto message = [&] {
        QStringList shown;
        for (const QLabel* label : page.findChildren<QLabel*>("fieldError"))
            if (label->isVisible()) shown << label->text();
        return shown.join('\n');
    };
    EXPECT_THAT(message(), AllOf(HasText("“25:99”、“abc”不是有效的时刻"), HasText("仍按“10:00, 14:30”执行")));

    times.setFocus();
    times.selectAll();
    QTest::keyClicks(&times, "7:05; 21:00");
    QTest::keyClick(&times, Qt::Key_Return);
    EXPECT_EQ(stored(), QStringList({"07:05", "21:00"}));
    EXPECT_EQ(message(), "");
}

TEST_F(MonitorControl, TheWheelScrollsTheRulesAndChangesOnlyAClickedBox) {
    using testing::IsEmpty;
    shell::apply_appearance({});
    ViolationPage page(state, scans, barrier, prompts);
    page.resize(1280, 720);
    page.show();
    auto* tabs = page.findChild<QTabWidget*>();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        EXPECT_THAT(boxes_changed_by_the_wheel(*tabs->currentWidget()), IsEmpty()) << tabs->tabText(tab);
    }
    for (int tab = 0; tab < tabs->count(); ++tab) {
        if (tabs->tabText(tab) == "清理规则") tabs->setCurrentIndex(tab);
    }
    press(page, "保存清理规则");
    EXPECT_EQ(merged_violation_settings(fixture.store.violation_settings()).action_for("审核不通过"), ACTION_DELETE);

    auto* action = tabs->currentWidget()->findChild<QComboBox*>();
    tabs->currentWidget()->findChild<QTableWidget*>()->scrollToTop();
    tabs->currentWidget()->findChild<QScrollArea*>()->ensureWidgetVisible(action);
    QApplication::setActiveWindow(&page);
    QTest::mouseClick(action, Qt::LeftButton);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    turn_wheel(*action, 1);
    EXPECT_EQ(action->currentText(), ACTION_REVIEW);
}

// Every table of the history and of the monitored accounts in a laptop's window, in the program's own style: what
// tells an account or a record from its neighbour is painted whole, as are the times, counts and states; captions
// break only between their words, and nothing scrolls sideways.
TEST_F(MonitorControl, ALaptopWindowShowsWhatTellsEveryRowApartWhole) {
    const ProgramStyle style;
    // The cell's padding and the style's margin beside its text, on either side.
    constexpr int PADDING = 1 + 3;
    const QStringList groups = {"华南母婴好物分组", "西南户外测评账号组", "华东区美食探店矩阵", "默认分组"};
    const QStringList states = {"登录正常", "网络检测超时", "登录失效", "等待登录"};
    const QStringList risks = {"明确违规下架", "审核不通过", "限制自己可见", "减少推荐"};
    const QStringList handled = {status::RETRY_FAILED, status::OVER_DAILY_LIMIT, status::DELETED, status::FAILED};
    for (int index = 0; index < 8; ++index) {
        const QString name = long_account_name(index);
        fixture.store.upsert_account({.name = name,
                                      .group = groups[index % 4],
                                      .douyin_id = fmt("dy{}", 58'120'000 + 37 * index),
                                      .status = states[index % 4]});
        for (int work = 0; work < 2; ++work) {
            fixture.records.upsert_record(
                {.account_name = name,
                 .work_key = fmt("74{}{}", index, work),
                 .work_title = fmt("探店第{}期：这家藏在老城区巷子里的本帮菜馆真的绝了，人均八十吃到扶墙", work),
                 .publish_time = "2026年12月20日 19:30",
                 .discovered_at = "2026-12-21 02:00:13",
                 .last_seen_at = "2026-12-21 02:00:13",
                 .risk_type = risks[(index + work) % 4],
                 .reason = "作品含有引导用户线下交易的内容，违反社区自律公约",
                 .rule_action = work ? ACTION_DELETE : ACTION_REVIEW,
                 .handling_status = handled[(index + work) % 4]});
        }
    }
    ViolationPage page(state, scans, barrier, prompts);
    page.resize(1280 - 260 - 2 * 12, 720 - 2 * 12);
    page.show();
    page.refresh();
    auto* tabs = page.findChild<QTabWidget*>();
    const QStringList first_lines = {"账号", "登录", "任务", "巡查", "最近",       "风险", "涉及", "作品",
                                     "最新", "数据", "发布", "发现", "审核结果＋", "规则", "处理", "异常"};
    // Per tab: per table, the columns whole on one line, in two at their blank or between names, and names in two.
    struct Whole {
        QList<int> one_line;
        QList<int> at_blank;
        QList<int> names;
    };
    const std::vector<std::pair<int, std::vector<Whole>>> checks = {
        {0, {{{3, 4, 5, 7}, {6}, {1, 2}}}},
        {1, {{{1, 3, 4, 5, 7}, {6}, {}}, {{1, 2}, {}, {0}}}},
        {2, {{{4, 6, 7}, {2, 3}, {}}}},
        {3, {{{2, 4, 5, 6, 7, 8}, {}, {1, 3}}}},
    };
    for (const auto& [tab, tables] : checks) {
        tabs->setCurrentIndex(tab);
        const QList<QTableWidget*> shown = tabs->currentWidget()->findChildren<QTableWidget*>();
        ASSERT_EQ(shown.size(), int(tables.size()));
        ASSERT_TRUE(eventually([&] { return shown[0]->rowCount() > 3; })) << tab;
        QTest::qWait(100);
        for (size_t index = 0; index < tables.size(); ++index) {
            const QTableWidget& table = *shown[int(index)];
            const QString where = fmt("{} {}", tabs->tabText(tab), index);
            EXPECT_LE(column_widths(table), table.viewport()->width()) << where;
            EXPECT_THAT(captions_broken_in_words(table, first_lines), testing::IsEmpty()) << where;
            EXPECT_THAT(cut_captions(table), testing::IsEmpty()) << where;
            for (const int column : tables[index].one_line)
                EXPECT_THAT(cut_as_painted(table, column, PADDING), testing::IsEmpty()) << where;
            for (const int column : tables[index].at_blank)
                EXPECT_THAT(cut_as_painted(table, column, PADDING, 2, " "), testing::IsEmpty()) << where;
            for (const int column : tables[index].names)
                EXPECT_THAT(cut_as_painted(table, column, PADDING, 2), testing::IsEmpty()) << where;
            // The overview's page scrolls, not its tables: each shows all its rows, none cut by its bottom edge.
            if (tab == 1) {
                const QRect last = table.visualRect(table.model()->index(table.rowCount() - 1, 1));
                EXPECT_LE(last.bottom(), table.viewport()->height()) << where;
                EXPECT_FALSE(table.verticalScrollBar()->isVisible()) << where;
            }
        }
    }
    // A record's account stands whole on the first line, and its work whole in the lines under it, which the
    // operator reads before deleting it.
    tabs->setCurrentIndex(2);
    const auto& records = *tabs->currentWidget()->findChild<QTableWidget*>();
    for (int row = 0; row < records.rowCount(); ++row) {
        const QStringList lines = painted_lines(records, row, 1);
        const QString text = records.item(row, 1)->text();
        EXPECT_EQ(lines.value(0), text.section(" · ", 0, 0));
        EXPECT_EQ(lines.mid(1).join(""), text.section(" · ", 1)) << lines.join("|").toStdString();
    }
}

// A narrow window, in the program's own style: the ticks of every table are of a check box's usual size, the rules'
// descriptions are whole in their rows and the tab does not scroll sideways; an account without a group, stored or
// gone, is shown in "未分组".
TEST_F(MonitorControl, ANarrowWindowShowsTheRulesWholeAndTicksOfTheUsualSize) {
    const ProgramStyle style;
    fixture.store.upsert_account({.name = "小店", .group = " "});
    add_record("作品", ACTION_DELETE, status::DELETED);
    fixture.records.upsert_record(
        {.account_name = "旧店", .work_key = "旧作品", .work_title = "旧作品", .risk_type = "私密"});
    ViolationPage page(state, scans, barrier, prompts);
    page.resize(1024 - 260 - 2 * 12, 640 - 2 * 12);
    page.show();
    page.refresh();
    auto* tabs = page.findChild<QTabWidget*>();
    const auto group_of = [&](int tab, const QString& name, int column) {
        const auto& table = *tabs->widget(tab)->findChild<QTableWidget*>();
        eventually([&] { return table.rowCount() > 1; });
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.item(row, 1)->text() == name) return table.item(row, column)->text();
        }
        return QString("no row");
    };
    EXPECT_EQ(group_of(0, "小店", 2), DEFAULT_GROUP);
    EXPECT_EQ(group_of(3, "小店", 3), DEFAULT_GROUP);
    EXPECT_EQ(group_of(3, "旧店", 3), DEFAULT_GROUP);
    constexpr int USUAL_TICK = 20;
    for (int tab = 1; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QTest::qWait(100);
        for (const QTableWidget* table : tabs->currentWidget()->findChildren<QTableWidget*>()) {
            if (table->item(0, 0) && table->item(0, 0)->data(Qt::CheckStateRole).isValid()) {
                EXPECT_THAT(ticks_smaller_than(*table, 0, USUAL_TICK), testing::IsEmpty()) << tabs->tabText(tab);
            }
        }
    }
    const auto& rules = *tabs->currentWidget()->findChild<QTableWidget*>();
    EXPECT_THAT(ticks_smaller_than(rules, 3, USUAL_TICK), testing::IsEmpty());
    for (int row = 0; row < rules.rowCount(); ++row)
        EXPECT_EQ(painted_lines(rules, row, 2).join(""), rules.item(row, 2)->text());
    EXPECT_LE(column_widths(rules), rules.viewport()->width());
    EXPECT_EQ(tabs->currentWidget()->findChild<QScrollArea*>()->horizontalScrollBar()->maximum(), 0);
    // On a large screen the number boxes stay as wide as their values and units need, and the rules' buttons are in
    // view without scrolling.
    page.resize(1740 - 260 - 2 * 12, 980 - 2 * 12);
    QTest::qWait(100);
    for (const QSpinBox* number : tabs->currentWidget()->findChildren<QSpinBox*>()) {
        EXPECT_LE(number->width(), number->sizeHint().width()) << number->value();
        EXPECT_GE(number->width(), number->minimumSizeHint().width()) << number->value();
    }
    EXPECT_THAT(rows_cut_by_the_edge(*tabs->currentWidget()->findChild<QScrollArea*>()), testing::IsEmpty());
    for (const char* caption : {"恢复推荐规则", "保存清理规则"}) {
        const QAbstractButton& button = shown_button(page, caption);
        EXPECT_EQ(button.visibleRegion(), QRegion(button.rect())) << caption;
    }
}

}  // namespace vantelo::test
