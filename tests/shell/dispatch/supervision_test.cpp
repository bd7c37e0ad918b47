#include <QDir>

#include "base/path.h"
#include "base/text.h"
#include "platform/system.h"
#include "support/checks.h"
#include "support/shell/desk_fixture.h"

namespace vantelo::test {
namespace {

using namespace publishing;

struct Supervision : testing::Test, DeskFixture {};

TEST_F(Supervision, ARetryKeepsTheProgressOfLaterRows) {
    const QString task = add_task("任务", {"甲", "甲", "甲", "甲"});
    store.set_task_progress("任务.xlsx", {0, 2, 3}, 4);
    shell::AccountTaskRequest request{
        .task_path = task,
        .account = add_account("甲"),
        .task_rows = std::make_shared<TaskRows>(TaskRows{TaskService::read_task(task)[1]}),
        .retry_row_indices = RowIds{7}};
    EXPECT_FALSE(desk.starter.enqueue_account_task(request));
    request.retry_row_indices = RowIds{1};
    ASSERT_TRUE(desk.starter.enqueue_account_task(request));

    const Turn turn = launch();
    EXPECT_EQ(turn.job.max_items, 0);
    publish_row(turn);
    finish(turn, {.success = 1});
    EXPECT_EQ(store.task_progress_snapshot("任务.xlsx"), (TaskProgress{{0, 1, 2, 3}, 4}));
    EXPECT_EQ(state(task), "已完成");
}

TEST_F(Supervision, EveryFailedRowIsSkippedAndTheJobEndsAbnormal) {
    const QString task = start_task("任务", {"甲", "甲", "甲"});
    finish(launch(), {.failed = 2, .failed_row_indices = {0, 1}, .error = RowFailure{{"素材上传", "上传失败"}, 2}});
    const Turn second = launch();
    EXPECT_EQ(publish_row(second), 2);
    finish(second, {.success = 1});

    EXPECT_EQ(state(task), "异常");
    EXPECT_EQ(error(task).row, 2);
    EXPECT_THAT(log_text(),
                AllOf(HasText("此前失败的 2 条本次没有再执行，其失败记录仍保留"), HasText("本次成功 1 条，失败 0 条")));
}

TEST_F(Supervision, AFailedWorkerIsExplainedInChineseAndItsTraceGoesToTheCrashRecords) {
    const QString down = start_task("站点无法访问", {"甲"});
    const QString internal = start_task("内部错误", {"乙"});
    const Turn first = launch();
    const Turn second = launch();
    const QString sentence = "无法打开抖音创作者中心：服务器拒绝了连接（net::ERR_CONNECTION_REFUSED）";
    const QString trace = platform::error_trace(RuntimeError(sentence));
    report(first.key.task_name() == "站点无法访问.xlsx" ? first : second, FailedEvent{trace});
    report(first.key.task_name() == "站点无法访问.xlsx" ? second : first,
           FailedEvent{platform::error_trace(std::bad_alloc())});
    EXPECT_EQ(state(down), "异常");
    EXPECT_EQ(error(down).stage, "打开创作者中心");
    EXPECT_EQ(error(down).reason, sentence);
    EXPECT_THAT(error(down).advice, AllOf(HasText("代理"), Not(HasText("关闭该账号的浏览器窗口"))));
    EXPECT_THAT(log_text(), AllOf(HasText("原始原因：" + sentence), Not(HasText("RuntimeError")),
                                  Not(HasText(split_lines(trace).first())), HasText("错误详情已写入崩溃记录")));
    const QStringList records = QDir(paths.crash_log_dir()).entryList({"*_worker.json"});
    ASSERT_EQ(records.size(), 2);
    Json record = parse_json(folder.read(join_path(paths.crash_log_dir(), records[0])));
    if (to_text(record["exception_type"]) != "RuntimeError")
        record = parse_json(folder.read(join_path(paths.crash_log_dir(), records[1])));
    EXPECT_EQ(to_text(record["exception_type"]) + to_text(record["message"]), "RuntimeError" + sentence);
    EXPECT_EQ(to_text(record["traceback"]), trace);
    EXPECT_EQ(error(internal).reason, "账号工作进程遇到内部错误（std::bad_alloc）");
}

TEST_F(Supervision, AJobWithRowsLeftNeverEndsCompleted) {
    const QString held = start_task("止损", {"甲"});
    finish(launch(), {.task_hold = TaskHold{TaskHoldReason::CoverLoadingTimeout, "封面一直在加载"}});
    EXPECT_EQ(state(held), "异常");
    EXPECT_EQ(error(held).reason, "封面一直在加载");

    const QString vanished = start_task("消失", {"甲"});
    report(launch(), FinishedEvent{});
    EXPECT_EQ(state(vanished), "异常");
    EXPECT_THAT(error(vanished).reason, HasText("任务表格不存在"));

    const QString flaky = start_task("断线", {"甲", "甲"});
    for (const int row : {0, 0, 1, 0, 0, 0}) finish(launch(), {.disconnected_row_indices = {row}});
    EXPECT_EQ(state(flaky), "异常");
    EXPECT_EQ(error(flaky).row, 1);

    const QString limited = start_task("限量", {"甲", "甲"});
    finish(launch(), {.daily_limit_reached = true});
    EXPECT_EQ(state(limited), "今日已达上限");
}

TEST_F(Supervision, ADeadWorkerIsReplacedAndItsLastWordsCount) {
    const QString killed = start_task("一", {"甲", "甲"});
    const QString next = start_task("二", {"甲"});
    const Turn first = launch();
    first.worker->send(ProgressEvent{"一.xlsx", {0}, 2, 1, "甲"});
    first.worker->die(-9);
    clock.advance(5s);
    desk.supervisor.poll_account_workers();
    EXPECT_EQ(state(killed), "异常");
    EXPECT_EQ(error(killed).reason, "账号工作进程异常退出，退出码：-9");
    EXPECT_THAT(error(killed).advice, AllOf(HasText("作品可能已经发布到账号中"), Not(HasText("重试"))));
    EXPECT_EQ(store.task_progress_snapshot("一.xlsx").published(), 1);
    EXPECT_EQ(state(next), "排队中") << "the reaper would close this job's Chrome too";

    ASSERT_TRUE(eventually([&] { return state(next) == "执行中"; }));
    const Turn second = launch();
    EXPECT_NE(second.worker, first.worker);
    publish_row(second);
    second.worker->die(0);
    finish(second, {.success = 1});
    EXPECT_EQ(state(next), "已完成");

    desk.control.stop_task(killed);
    EXPECT_EQ(state(killed), "已停止");
}

TEST_F(Supervision, APostThatADeadWorkerRecordedButNeverReportedIsNotOfferedAgain) {
    const QString task = start_task("一", {"甲", "甲", "甲"});
    const Turn first = launch();
    records.add({.task_path = task, .account_name = "甲", .row_index = 1, .status = RECORD_STATUS_SUCCESS});
    first.worker->die(-9);
    clock.advance(5s);
    desk.supervisor.poll_account_workers();
    ASSERT_EQ(state(task), "异常");

    desk.starter.execute_task_file(task);
    // On a new worker, which starts on a thread.
    ASSERT_TRUE(eventually([&] { return state(task) == "执行中"; }));
    EXPECT_EQ(launch().job.completed, std::set({1}));
    EXPECT_EQ(store.task_progress_snapshot("一.xlsx").completed, std::set({1}));
    EXPECT_THAT(log_text(), HasText("任务进度已按发布记录补记 1 条已发布成功的内容：一.xlsx"));
}

// The day's posts are what the records say, whatever became of the counter: a worker that died before it reported, a
// clock set back, or both.
TEST_F(Supervision, ADaysPostsAreCountedFromItsRecordsSoNeitherAKillNorTheClockGivesPostsBack) {
    const QString task = add_task("任务", {"甲", "甲", "甲", "甲", "甲", "甲", "甲", "甲"}, {.daily_count = 4});
    const auto add = [&](int row, const QString& status, const QString& click = {}) {
        records.add({.task_path = task, .account_name = "甲", .row_index = row, .status = status, .click = click});
    };
    add(0, RECORD_STATUS_SUCCESS);
    // A click whose outcome never came is a post of the day as much as a success; a click never sent is none.
    add(1, RECORD_STATUS_UNCONFIRMED, CLICK_SENT);
    add(2, RECORD_STATUS_UNCONFIRMED, CLICK_BEFORE);
    add(3, RECORD_STATUS_FAILED);
    records.add({.task_path = task, .account_name = "乙", .row_index = 4, .status = RECORD_STATUS_SUCCESS});
    // What a clock that ran a day ahead wrote before it was set right.
    records.add({.task_path = task,
                 .account_name = "甲",
                 .row_index = 6,
                 .status = RECORD_STATUS_SUCCESS,
                 .created_at = "2026-03-11 08:00:00"});
    store.add_task_daily_published("任务.xlsx", 1, "甲");

    desk.starter.execute_task_file(task);
    const Turn first = launch();
    EXPECT_EQ(first.job.published_today, 3);
    finish(first, {.daily_limit_reached = true});

    // One more post that its worker recorded but never reported.
    add(5, RECORD_STATUS_SUCCESS);
    desk.starter.execute_task_file(task);
    EXPECT_EQ(state(task), "今日已达上限");
    EXPECT_FALSE(try_launch());
    EXPECT_THAT(log_text(), HasText("本任务今日已发布 4 条，达到每天 4 条上限"));
}

TEST_F(Supervision, AWorkerThatCannotStartFailsItsJob) {
    workers_fail_to_start = true;
    const QString task = start_task("任务", {"甲"});
    EXPECT_TRUE(eventually([&] {
        desk.supervisor.poll_account_workers();
        return state(task) == "异常";
    }));
    EXPECT_THAT(error(task).reason, HasText("无法启动程序"));
}

TEST_F(Supervision, APausedJobWaitsInTheQueueAndAStoppedOneStartsAfresh) {
    const QString task = start_task("任务", {"甲", "甲", "甲"});
    const Turn first = launch();
    desk.control.pause_task(task);
    EXPECT_TRUE(first.pause_requested());
    publish_row(first);
    finish(first, {.success = 1});
    EXPECT_EQ(state(task), "已暂停");
    EXPECT_FALSE(try_launch());

    desk.control.resume_task(task);
    const Turn second = launch();
    EXPECT_FALSE(second.pause_requested());
    report(second, RowStatusEvent{.row_index = 1, .status = RowState::Publishing});
    EXPECT_THAT(desk.jobs.publishing_rows("任务.xlsx"), ElementsAre(1));
    desk.control.pause_task(task);
    desk.control.stop_task(task);
    desk.control.resume_task(task);
    EXPECT_TRUE(second.stop_requested());
    EXPECT_TRUE(desk.jobs.publishing_rows("任务.xlsx").empty());
    finish(second);
    EXPECT_EQ(state(task), "已停止");
    EXPECT_TRUE(desk.jobs.idle());

    desk.starter.execute_task_file(task);
    EXPECT_FALSE(launch().stop_requested());
}

TEST_F(Supervision, AnAccountStopReachesEveryTaskButNoOtherAccount) {
    const QString first = start_task("一", {"甲", "甲"});
    const QString second = start_task("二", {"甲", "乙"});
    const Turn turn = launch();
    clock.advance(5s);
    finish(turn, {.account_stop = AccountStop{AccountStopReason::LoginRequired, ""}});

    EXPECT_EQ(state(first), "账号已停止");
    EXPECT_EQ(error(second).reason, "账号未登录或登录已失效");
    EXPECT_EQ(launch().key.account_name, "乙");
    EXPECT_TRUE(desk.jobs.task_queue().empty());
}

TEST_F(Supervision, TwoSmsHoldsKeepTheOthersPausedUntilTheLastEnds) {
    for (const QString name : {"甲", "乙", "丙", "丁", "戊"}) start_task(name, {name});
    const Turn first = launch(), second = launch(), bystander = launch(), parked = launch();
    desk.control.pause_task(parked.key.task_path);

    report(first, VerificationRequiredEvent{.deadline = clock.epoch() + 125});
    report(second, VerificationRequiredEvent{});
    EXPECT_EQ(desk.sms.remaining_time(), "02:05");
    EXPECT_TRUE(bystander.pause_requested());
    EXPECT_FALSE(try_launch());
    desk.control.resume_task(bystander.key.task_path);
    EXPECT_EQ(prompts.last().title, "正在等待短信验证");

    desk.sms.confirm_sms_verification();
    EXPECT_TRUE(first.worker->run_signals().verification_event->is_set());
    EXPECT_FALSE(desk.sms.awaits_operator());
    report(first, VerificationStillRequiredEvent{});
    EXPECT_TRUE(desk.sms.awaits_operator());
    report(first, VerificationResolvedEvent{});
    EXPECT_EQ(desk.sms.active_sms_verification()->account_name, "乙");
    EXPECT_EQ(state(bystander), "已暂停");

    report(second, VerificationTimeoutEvent{});
    EXPECT_EQ(state(second), "验证超时");
    EXPECT_EQ(state(bystander), "执行中");
    EXPECT_FALSE(bystander.pause_requested());
    EXPECT_TRUE(parked.pause_requested());
    EXPECT_TRUE(try_launch());
}

TEST_F(Supervision, JobsStoppedDuringAnSmsHoldStayStopped) {
    for (const QString name : {"甲", "乙"}) start_task(name, {name, name});
    const Turn waiting = launch(), other = launch();
    report(waiting, VerificationRequiredEvent{});
    desk.control.stop_task(other.key.task_path);
    desk.control.stop_active_sms_verification_account();
    EXPECT_TRUE(waiting.stop_requested());
    EXPECT_EQ(state(waiting), "验证超时");
    EXPECT_EQ(state(other), "已停止");

    finish(waiting);
    finish(other);
    EXPECT_TRUE(desk.jobs.idle());
    EXPECT_EQ(state(waiting), "账号已停止");
    EXPECT_EQ(error(waiting.key.task_path).reason, "用户在短信验证窗口选择停止该账号任务");
}

TEST_F(Supervision, TheMaintenanceHoldDrainsTheJobsAndGivesThemBack) {
    for (const QString name : {"甲", "乙"}) start_task(name, {name, name});
    const Turn busy = launch(), parked = launch();
    int drained = 0;
    QObject::connect(&desk.maintenance, &shell::MaintenanceHold::drained, [&] { ++drained; });
    desk.control.pause_task(parked.key.task_path);
    desk.maintenance.raise();
    const QString late = start_task("丙", {"丙"});
    EXPECT_EQ(state(late), "已暂停");

    report(parked, LogEvent{"发布任务暂停：已到达安全节点，等待继续"});
    EXPECT_TRUE(parked.stop_requested());
    EXPECT_FALSE(busy.stop_requested());
    finish(parked);
    EXPECT_EQ(drained, 0);
    publish_row(busy);
    finish(busy, {.success = 1});
    EXPECT_EQ(drained, 1);
    EXPECT_FALSE(try_launch());

    desk.maintenance.lower();
    EXPECT_EQ(state(busy), "排队中");
    EXPECT_EQ(state(parked), "已暂停");
    EXPECT_TRUE(desk.jobs.is_queued(parked.key));
}

TEST_F(Supervision, TheCloseKeepsWhatWorkersHadReported) {
    const QString task = start_task("任务", {"甲", "乙"});
    const Turn turn = launch();
    turn.worker->send(ProgressEvent{"任务.xlsx", {0}, 2, 1, "甲"});
    records.queue_task_row_cleanup(task, 0, "甲", turn.job.task_rows[0].media());
    desk.shut_down();

    EXPECT_TRUE(turn.stop_requested());
    EXPECT_TRUE(turn.worker->reaped);
    // The close's last save goes out in the background, and the store waits for it when it ends; a save waits too.
    store.save();
    EXPECT_EQ(JsonStore(paths.config_file()).task_progress_snapshot("任务.xlsx").published(), 1);
    EXPECT_EQ(TaskService::read_task(task).size(), 1);
    EXPECT_THAT(log_text(), HasText("软件关闭：已取消排队 1 个，停止运行 1 个账号任务。"));
}

}  // namespace
}  // namespace vantelo::test
