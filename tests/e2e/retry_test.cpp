#include "authoring/pool/ui/task_pool_dialog.h"
#include "platform/files.h"
#include "support/app/installation.h"
#include "support/checks.h"
#include "support/widgets.h"

namespace vantelo::test {
namespace {

struct Retry : testing::Test, Installation {
    void TearDown() override {
        if (HasFailure()) std::cerr << run_log() << '\n';
    }
};

TEST_F(Retry, ThePoolFollowsARunAndTheRetryPostsOnlyTheFailedRow) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    add_account("甲");
    const QString task = add_task("任务", {"甲", "甲", "甲"});
    platform::rename_without_replacing(path("任务-1.mp4"), path("暂存"));
    app::Application& app = open_window();
    authoring::TaskPoolDialog pool(task, app.desk.context, app.publish_record_store);
    pool.show();
    const auto pool_shows = [&](const QString& label, const QString& text) {
        return eventually([&] { return shown_field<QLabel>(pool, label).text().contains(text); });
    };
    const auto run_ends = [&] { return eventually([&] { return app.desk.jobs.idle(); }, 280s); };

    app.desk.starter.execute_task_file(task);
    ASSERT_TRUE(run_ends());
    // A missing video fails its own row; the account goes on with the next.
    ASSERT_TRUE(pool_shows("总进度", "完成 2　异常 1　待发布 0"));
    EXPECT_THAT(submitted(), ElementsAre("任务-0.mp4", "任务-2.mp4"));

    platform::rename_without_replacing(path("暂存"), path("任务-1.mp4"));
    app.window.switch_page(shell::PageId::Records);
    press(app.window, "一键重发失败");
    EXPECT_EQ(app.window.current_page(), shell::PageId::Tasks);
    ASSERT_TRUE(run_ends());
    EXPECT_THAT(submitted(), ElementsAre("任务-0.mp4", "任务-2.mp4", "任务-1.mp4"));
    EXPECT_TRUE(pool_shows("总进度", "完成 3　异常 0　待发布 0"));

    ASSERT_TRUE(eventually([&] { return TaskService::read_task(task).empty(); }));
    press(pool, "刷新状态");
    EXPECT_TRUE(pool_shows("刷新进度", "内容未变化"));
    EXPECT_EQ(app.store.task_progress_snapshot("任务.xlsx"), (TaskProgress{{0, 1, 2}, 3}));
}

}  // namespace
}  // namespace vantelo::test
