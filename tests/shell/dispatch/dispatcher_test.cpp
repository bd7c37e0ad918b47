#include <QTcpServer>

#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "publishing/chrome/debug_ports.h"
#include "support/checks.h"
#include "support/shell/desk_fixture.h"
#include "support/shell/task_files.h"

namespace vantelo::test {
namespace {

using namespace publishing;

struct Dispatch : testing::Test, DeskFixture {
    Seconds pump_delay() const { return desk.dispatcher.pump_due_at().value_or(-1h) - clock.monotonic(); }
};

TEST(FairPicker, ServesTheLeastServedGroupAndGoesRound) {
    shell::FairPicker picker;
    const auto pick = [&](bool a, bool b, bool c) {
        return picker.fair_queue_candidate_index({{"A", false}, {"B", b}, {"A", a}, {"C", c}});
    };
    EXPECT_EQ(pick(true, true, false), 2);
    EXPECT_EQ(pick(true, true, false), 1);
    EXPECT_EQ(pick(true, true, false), 2);
    EXPECT_EQ(pick(true, true, true), 3);
    EXPECT_EQ(pick(false, false, false), std::nullopt);
    EXPECT_EQ(pick(true, true, true), 1);
}

TEST_F(Dispatch, AccountsOfATaskAlternateOnOneReusedWorker) {
    const QString task = start_task("任务", {"甲", "甲", "乙", "乙"});
    EXPECT_THAT(prompts.last().text, HasText("账号顺序：甲 → 乙"));

    std::vector<int> order;
    while (const auto turn = try_launch()) {
        EXPECT_EQ(turn->job.max_items, 1);
        EXPECT_FALSE(try_launch());
        order.push_back(publish_row(*turn));
        finish(*turn, {.success = 1});
    }
    EXPECT_THAT(order, ElementsAre(0, 2, 1, 3));
    EXPECT_EQ(state(task), "已完成");
    EXPECT_THAT(log_text(), HasText("全部排队任务已经执行结束。"));
    ASSERT_EQ(workers.size(), 1);
    EXPECT_TRUE(eventually([&] { return workers[0]->reaped.load(); }));
}

TEST_F(Dispatch, AnAccountOrAPortIsNeverInTwoJobs) {
    Account twin = add_account("同端口");
    twin.port = add_account("甲").port;
    store.upsert_account(twin);
    start_task("一", {"甲"});
    start_task("二", {"甲"});
    start_task("三", {"同端口"});
    start_task("四", {"乙"});

    EXPECT_EQ(launch().key.task_name(), "一.xlsx");
    EXPECT_EQ(launch().key.task_name(), "四.xlsx");
    EXPECT_FALSE(try_launch());
}

// The log says why a port moved, and who holds a port that is taken, also when the holder does not answer.
TEST_F(Dispatch, AMovedPortSaysWhyAndNamesItsHolder) {
    QTcpServer holder;
    int held = DOUYIN_DEBUG_PORT_START;
    while (!holder.listen(QHostAddress::LocalHost, static_cast<quint16>(held)))
        ASSERT_LT(++held, DOUYIN_DEBUG_PORT_END);
    Account account = add_account("乙");
    account.port = held;
    store.upsert_account(account);
    Account outside = add_account("甲");
    outside.port = 1;
    store.upsert_account(outside);
    start_task("一", {"甲"});
    start_task("二", {"乙"});
    launch();
    launch();
    EXPECT_THAT(log_text(),
                AllOf(HasText("【甲】调试端口 1 不在抖音专用端口范围内，已自动迁移到抖音专用端口"),
                      HasText(fmt("【乙】检测到端口 {} 被程序“", held)),
                      HasText(fmt("（PID {}）占用，已自动迁移到抖音专用端口", platform::current_process_id()))));
    const std::vector<Account> stored = store.accounts();
    EXPECT_NE(std::ranges::find(stored, QString("乙"), &Account::name)->port, held);
}

TEST_F(Dispatch, AnAccountAboutToGoLeavesEveryTaskAndTheOthersStay) {
    const QString profile = add_account("甲").profile_dir;
    start_task("一", {"甲"});
    const QString waiting = start_task("二", {"甲"});
    const QString other = start_task("三", {"乙"});
    const Turn running = launch();
    ASSERT_EQ(running.key.task_name(), "一.xlsx");
    const Turn bystander = launch();

    desk.control.stop_profile_jobs(profile);
    EXPECT_TRUE(running.stop_requested());
    // Already on return: a worker that only saw the flag could still be starting the Chrome of the folder.
    EXPECT_TRUE(running.worker->reaped);
    EXPECT_EQ(state(waiting), "已停止");
    EXPECT_FALSE(bystander.stop_requested());
    EXPECT_FALSE(bystander.worker->reaped);
    EXPECT_EQ(state(other), "执行中");

    desk.supervisor.poll_account_workers();
    EXPECT_EQ(state(running), "已停止");
    EXPECT_THAT(log_text(), HasText("账号任务结束：一.xlsx / 甲"));
    EXPECT_THAT(log_text(), Not(HasText("异常")));
}

TEST_F(Dispatch, LaunchesAreSpacedAndLimited) {
    desk.options.max_workers = 3;
    for (const QString name : {"甲", "乙", "丙", "丁"}) start_task(name, {name});

    const Turn first = *try_launch(false);
    clock.advance(400ms);
    desk.dispatcher.pump_task_queue();
    EXPECT_EQ(desk.jobs.running_tasks().size(), 1);
    EXPECT_NEAR(pump_delay().count(), 0.6, 0.01);

    EXPECT_TRUE(try_launch(false));
    EXPECT_FALSE(try_launch()) << "two browsers are still starting";
    report(first, BrowserReadyEvent{});
    EXPECT_TRUE(try_launch());
    EXPECT_FALSE(try_launch()) << "the operator allows three";
}

TEST_F(Dispatch, TheNextLaunchComesASecondAfterTheLastBeganHoweverLongThatTook) {
    worker_creation = 300ms;
    for (const QString name : {"甲", "乙"}) start_task(name, {name});
    launch();
    desk.dispatcher.pump_task_queue();
    EXPECT_NEAR(pump_delay().count(), 0.7, 0.01);
    clock.advance(pump_delay());
    desk.dispatcher.pump_task_queue();
    EXPECT_EQ(desk.jobs.running_tasks().size(), 2);
}

TEST_F(Dispatch, TheNextTurnWarmsUpTenSecondsEarlyAlsoAfterAFullPool) {
    desk.options.max_workers = 1;
    start_task("任务", {"甲", "甲"});
    const Turn first = launch();
    publish_row(first);
    const double due = clock.epoch() + 25;
    finish(first, {.success = 1, .next_interval_seconds = 25, .last_confirmed_marker = "作品一"});
    EXPECT_FALSE(try_launch());
    EXPECT_NEAR(pump_delay().count(), 14, 0.01);

    auto intruder = desk.pool.acquire_reusable_worker_slot("别处", 1);
    clock.advance(14s);
    EXPECT_FALSE(try_launch());
    EXPECT_NEAR(pump_delay().count(), 0.5, 0.01);
    intruder->release();

    const Turn second = launch();
    EXPECT_NEAR(second.job.turn.round_publish_not_before_epoch, due, 0.01);
    EXPECT_EQ(second.job.turn.last_confirmed_marker, "作品一");
    EXPECT_EQ(second.job.published_today, 1);
}

TEST_F(Dispatch, UnderPressureOnlyOneJobIsBusy) {
    for (const QString name : {"甲", "乙", "丙"}) start_task(name, {name});
    memory.available_bytes = memory.total_bytes / 200;
    const Turn first = launch();
    EXPECT_FALSE(try_launch());
    EXPECT_FALSE(try_launch());
    EXPECT_EQ(log_text().count("可用内存已低于总内存的 0.5%（当前 0.08 GB）"), 1);

    report(first, LogEvent{"【甲】发布间隔倒计时：等待 30 秒"});
    EXPECT_TRUE(try_launch()) << "a job between two posts is not busy";

    memory.available_bytes = memory.total_bytes;
    cpu_load = 0.99;
    EXPECT_THAT(desk.guard.adaptive_concurrent_accounts().reason, "") << "the last sample is too young to replace";
    EXPECT_FALSE(try_launch());
    cpu_load = 0.1;
    clock.advance(18s);
    EXPECT_FALSE(try_launch());
    EXPECT_TRUE(try_launch());
}

TEST_F(Dispatch, EachTurnTakesTheAccountAsItIsStoredNow) {
    const QString task = start_task("任务", {"甲", "甲", "甲"});
    Account renamed = add_account("甲");
    const Turn first = launch();
    renamed.name = "新名字";
    renamed.port = 1150;
    store.upsert_account(renamed);

    Account reported = first.job.account;
    reported.status = "登录正常";
    report(first, AccountUpdateEvent{reported});
    EXPECT_EQ(store.accounts()[0].name, "新名字");
    EXPECT_EQ(store.accounts()[0].status, "登录正常");
    publish_row(first);
    finish(first, {.success = 1});

    const Turn second = launch();
    EXPECT_EQ(second.job.account.port, 1150);
    EXPECT_EQ(second.job.account.name, "甲");
    store.delete_account(renamed.profile_dir);
    report(second, AccountUpdateEvent{reported});
    publish_row(second);
    finish(second, {.success = 1});

    EXPECT_FALSE(try_launch());
    EXPECT_TRUE(store.accounts().empty());
    EXPECT_EQ(state(task), "异常");
    EXPECT_THAT(error(task).reason, HasText("已被删除"));
}

TEST_F(Dispatch, AJobThatCannotStartDoesNotHoldUpTheOthers) {
    const ProxyEndpoint untested{.name = "代理", .host = "127.0.0.1", .port = 1};
    store.upsert_proxy(untested);
    store.add_group("代理组");
    store.set_accounts_groups({add_account("甲").profile_dir}, {"代理组"});
    store.set_group_proxies({"代理组"}, untested.proxy_id);
    const QString behind_proxy = start_task("一", {"甲"});
    const QString vanished = start_task("二", {"乙"});
    start_task("三", {"丙"});
    platform::remove_file(vanished);

    EXPECT_FALSE(try_launch());
    EXPECT_FALSE(try_launch());
    EXPECT_EQ(launch().key.account_name, "丙");
    EXPECT_EQ(state(behind_proxy), "异常");
    EXPECT_EQ(error(behind_proxy).stage, "代理IP准备");
    EXPECT_EQ(state(vanished), "异常");
}

TEST_F(Dispatch, RefusesStartsThatMakeNoSense) {
    const QString unreadable = folder.write("任务表格目录/坏.xlsx", "no zip");
    desk.starter.execute_task_file(unreadable);
    const QString orphan = add_task("孤儿", {"丙"});
    store.delete_account(add_account("丙").profile_dir);
    desk.starter.execute_task_file(orphan);
    const QString limited = add_task("限量", {"乙", "乙"}, {.daily_count = 1});
    store.set_task_progress("限量.xlsx", {0}, 2);
    desk.starter.execute_task_file(limited);
    prompts.answer_yes = false;
    const QString task = start_task("任务", {"甲"});
    EXPECT_TRUE(desk.jobs.idle());

    desk.options.dry_run = true;
    desk.starter.execute_task_file(task);
    desk.starter.execute_task_file(task);
    EXPECT_THAT(prompts.titles(), ElementsAre("读取任务表格失败", "找不到账号", "确认真实执行", "没有可执行内容",
                                              "确认真实执行", "任务已加入调度"));
    EXPECT_EQ(state(limited), "今日已达上限");

    const Turn turn = launch();
    EXPECT_TRUE(turn.job.dry_run);
    finish(turn, {.dry_run = true});
    EXPECT_EQ(state(task), "已完成");
}

TEST_F(Dispatch, AFinishedTaskSaysSoAndASequentialTaskSaysThatItsAccountsTakeTurns) {
    // Published rows have left the workbook.
    const QString finished = add_task("完成", {});
    store.set_task_progress("完成.xlsx", {0, 1}, 2);
    desk.starter.execute_task_file(finished);
    EXPECT_EQ(prompts.last().title, "任务已完成");
    EXPECT_THAT(prompts.last().text, HasText("2 条内容已全部发布完成"));

    prompts.answer_yes = false;
    start_task("任务", {"甲", "乙"});
    EXPECT_THAT(prompts.last().text,
                HasText("发布方式：顺序发布，按表格账号顺序轮流，每个账号发布 1 条后切换到下一个账号"));
}

TEST_F(Dispatch, GroupBuyRowsWithoutATitleGetTheTasks) {
    const QString task = add_task("团购", {"甲"}, {.groupbuy_title = " 套餐 "});
    TaskRows rows = video_rows("v", {"甲", "甲", "甲"});
    for (const int id : {0, 1}) rows[id].set(TaskColumn::MountType, "团购");
    rows[1].set(TaskColumn::GroupbuyTitle, "自己的");
    desk.starter.execute_confirmed_task(task, rows, false);

    QStringList titles;
    for (const TaskRow& row : launch().job.task_rows) titles << row.text(TaskColumn::GroupbuyTitle);
    EXPECT_THAT(titles, ElementsAre("套餐", "自己的", ""));
}

}  // namespace
}  // namespace vantelo::test
