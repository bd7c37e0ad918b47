#include <QMessageBox>

#include "base/text.h"
#include "platform/file_lock.h"
#include "platform/process_table.h"
#include "store/data_root.h"
#include "support/app/installation.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

using shell::JobState;

struct Publishing : testing::Test, Installation {
    void TearDown() override {
        if (HasFailure()) std::cerr << run_log() << '\n';
    }

    static bool in_time(const std::function<bool()>& condition) { return eventually(condition, 500s); }
    bool logs(const QString& text) {
        return in_time([&] { return run_log().contains(text); });
    }
    bool no_process_is_left() {
        return eventually([this] { return workers().empty() && browsers().empty(); });
    }
    static bool empties(const QString& task, size_t rows_left) {
        return eventually([&] { return TaskService::read_task(task).size() == rows_left; });
    }
    static void start_all(app::Application& app) {
        app.window.switch_page(shell::PageId::Tasks);
        click_button(app.task_page, "全选 / 取消全选");
        click_button(app.task_page, "全部开始");
    }
};

TEST_F(Publishing, ThreeTasksThatShareAnAccountPostEveryRowOnce) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    // Longer than the turn of the other account, which would otherwise keep the posts apart by itself.
    constexpr int INTERVAL = 45;
    const QStringList names{"一", "二", "三"};
    const QStringList owners{"甲", "乙", "丙"};
    add_account("共用");
    QStringList tasks;
    for (int index = 0; index < names.size(); ++index) {
        add_account(owners[index]);
        tasks << add_task(names[index], {owners[index], owners[index], "共用"},
                          {.interval = QString::number(INTERVAL)});
    }
    std::mutex mutex;
    QHash<QString, std::vector<double>> clicked_at;
    std::set<platform::ProcessId> used_workers;
    centre.on_event([&](const Json& event) {
        if (event["event"] != "publish_click") return;
        const std::lock_guard lock(mutex);
        clicked_at[to_text(event["account"])].push_back(system_clock().epoch());
        EXPECT_EQ(browsers(to_text(event["account"])).size(), 1);
        for (const platform::ProcessId id : workers()) used_workers.insert(id);
    });

    app::Application& app = open_window();
    start_all(app);
    ASSERT_TRUE(in_time([&] { return app.desk.jobs.task_run_states().size() == 6 && app.desk.jobs.idle(); }));

    const std::lock_guard lock(mutex);
    for (int index = 0; index < names.size(); ++index) {
        const QString& name = names[index];
        const QStringList posts = submitted().filter(name + "-");
        EXPECT_THAT(posts, testing::UnorderedElementsAre(name + "-0.mp4", name + "-1.mp4", name + "-2.mp4"));
        EXPECT_EQ(posts.value(0), name + "-0.mp4");
        EXPECT_GE(clicked_at[owners[index]].back() - clicked_at[owners[index]].front(), INTERVAL);
        EXPECT_EQ(app.desk.jobs.task_state(tasks[index]), JobState::Completed);
        EXPECT_EQ(app.store.task_progress_snapshot(name + ".xlsx").published(), 3);
        EXPECT_TRUE(empties(tasks[index], 0));
    }
    // Every task has its first turn before any has its second.
    const QStringList launches = run_log().split('\n').filter("开始执行任务");
    for (const QString& name : names) EXPECT_EQ(launches.mid(0, 3).filter(name + ".xlsx").size(), 1);
    EXPECT_LE(used_workers.size(), 3);
    EXPECT_TRUE(no_process_is_left());
}

TEST_F(Publishing, AKilledWorkerFailsItsJobAndLeavesNoBrowser) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    add_account("甲");
    const QString task = add_task("任务", {"甲"});
    app::Application& app = open_window();
    start_all(app);
    ASSERT_TRUE(in_time([&] { return !centre.events("page").empty(); }));
    ASSERT_EQ(browsers().size(), 1);
    platform::kill_process(workers().at(0));

    EXPECT_TRUE(eventually([&] { return app.desk.jobs.task_state(task) == JobState::Abnormal; }));
    EXPECT_THAT(app.store.task_error("任务.xlsx").value().reason, HasText("账号工作进程异常退出"));
    EXPECT_TRUE(no_process_is_left());
}

TEST_F(Publishing, AfterAKilledWindowTheNextStartEmptiesTheRowAndPostsNothingAgain) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    add_account("甲");
    const QString task = add_task("任务", {"甲", "甲"}, {.interval = "600"});
    const PublishRecordStore records(data_records_path(path()));
    const platform::Process window = start_other(publishing_window(), {program_path(path()), program_path(task)});
    ASSERT_TRUE(in_time([&] { return !records.pending_task_row_cleanups().empty(); }));
    window.kill();
    EXPECT_TRUE(no_process_is_left());
    ASSERT_EQ(TaskService::read_task(task).size(), 2);

    const platform::Process restarted = start();
    EXPECT_TRUE(empties(task, 1));
    EXPECT_TRUE(eventually([&] { return records.pending_task_row_cleanups().empty(); }));
    restarted.kill();
    restarted.wait(60s);

    app::Application& app = open_window();
    // Whether or not the killed window saved it.
    EXPECT_EQ(app.store.task_progress_snapshot("任务.xlsx").completed, std::set({0}));
    start_all(app);
    ASSERT_TRUE(in_time([&] { return app.desk.jobs.task_state(task) == JobState::Completed; }));
    EXPECT_THAT(submitted(), ElementsAre("任务-0.mp4", "任务-1.mp4"));
}

TEST_F(Publishing, AnSmsHoldPausesTheOthersAndItsStopButtonStopsTheAccount) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    add_account("甲");
    add_account("乙");
    centre.change("甲", [](CreatorAccount& account) { account.blocker_after_click = SiteBlocker::Sms; });
    const QString held = add_task("验证", {"甲", "甲"});
    // One long turn, which is still running when the hold comes.
    const QString other = add_task(
        "旁观", {"乙", "乙"}, {.account_publish_mode = ACCOUNT_MODE_ROTATING, .switch_count = 2, .interval = "600"});
    app::Application& app = open_window();
    start_all(app);
    ASSERT_TRUE(in_time([&] { return app.task_page.findChild<QMessageBox*>() != nullptr; }));
    EXPECT_EQ(app.desk.jobs.task_state(held), JobState::WaitingForSms);
    EXPECT_EQ(app.desk.jobs.task_state(other), JobState::Paused);
    ASSERT_TRUE(logs(publishing::LOG_PAUSED_AT_SAFE_POINT));

    click_button(*app.task_page.findChild<QMessageBox*>(), "停止该账号任务");
    ASSERT_TRUE(in_time([&] { return !app.desk.jobs.task_is_active(held); }));
    EXPECT_EQ(app.desk.jobs.task_state(held), JobState::AccountStopped);
    EXPECT_EQ(app.desk.jobs.task_state(other), JobState::Running);
    EXPECT_EQ(centre.events("publish_click", "甲").size(), 1);

    app.window.close();
    EXPECT_THAT(run_log(), HasText("软件关闭：已取消排队 0 个，停止运行 1 个账号任务。"));
    EXPECT_TRUE(workers().empty() && browsers().empty());
}

TEST_F(Publishing, AWorkbookThatAnotherProcessHasLockedIsCleanedLater) {
    SKIP_WHERE_SEPARATE_PROCESS_RUNS_ELSEWHERE();
    add_account("甲");
    const QString task = add_task("任务", {"甲"});
    std::optional<platform::FileLock> lock(task + ".lock");
    ASSERT_TRUE(lock->try_lock());
    const platform::Process window = start_other(publishing_window(), {program_path(path()), program_path(task)});
    ASSERT_TRUE(logs("已保留队列，稍后自动重试"));
    window.kill();
    EXPECT_EQ(TaskService::read_task(task).size(), 1);

    lock.reset();
    start();
    EXPECT_TRUE(empties(task, 0));
    EXPECT_EQ(submitted().size(), 1);
}

// One click, one record, over a whole run of the program; and what earlier runs left half-recorded is settled at its
// start: a click record that a later success of its row confirmed goes, one never sent becomes a failure and its row
// is published again.
TEST_F(Publishing, EachClickHasOneRecordAndEarlierLeftoversAreSettledAtStart) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    add_account("甲");
    const QString task = add_task("任务", {"甲", "甲", "甲", "甲"});
    const auto video = [&](int row) { return path(fmt("任务-{}.mp4", row)); };
    {
        PublishRecordStore records(data_records_path(path()));
        const auto earlier = [&](int row, const QString& status, const QString& click, const QString& reason) {
            records.add({.task_name = "任务",
                         .task_path = task,
                         .account_name = "甲",
                         .row_index = row,
                         .media_path = video(row),
                         .publish_type = PUBLISH_TYPE_VIDEO,
                         .status = status,
                         .failure_stage = reason.isEmpty() ? QString() : CLICK_RECORD_STAGE,
                         .failure_reason = reason,
                         .click = click});
        };
        earlier(0, RECORD_STATUS_UNCONFIRMED, "", CLICK_RECORD_REASON_SENT);
        earlier(0, RECORD_STATUS_SUCCESS, "", "");
        earlier(1, RECORD_STATUS_UNCONFIRMED, CLICK_BEFORE, CLICK_RECORD_REASON_BEFORE);
    }
    JsonStore(paths().config_file()).set_task_progress("任务.xlsx", {0}, 4);

    app::Application& app = open_window();
    start_all(app);
    ASSERT_TRUE(in_time([&] { return !app.desk.jobs.task_run_states().empty() && app.desk.jobs.idle(); }));
    EXPECT_THAT(submitted(), testing::UnorderedElementsAre("任务-1.mp4", "任务-2.mp4", "任务-3.mp4"));

    const std::vector<PublishRecord> records = PublishRecordStore(data_records_path(path())).list_records();
    std::map<int, QStringList> by_row;
    for (const PublishRecord& record : records) by_row[record.row_index] << record.status + ":" + record.click;
    EXPECT_THAT(by_row[0], ElementsAre("成功:"));
    EXPECT_THAT(by_row[1], testing::UnorderedElementsAre("失败:before", "成功:sent"));
    for (int row = 2; row < 4; ++row) EXPECT_THAT(by_row[row], ElementsAre("成功:sent")) << row;
    for (const PublishRecord& record : records) EXPECT_NE(record.status, RECORD_STATUS_UNCONFIRMED) << record.row_index;
    EXPECT_THAT(run_log(), AllOf(HasText("已合并 1 条点击发布时写下、之后已确认发布成功的待确认记录"),
                                 HasText("1 条记录写于点击发布之前、点击没有送达页面，已改为失败")));
}

}  // namespace
}  // namespace vantelo::test
