// A publish click whose outcome nobody saw: the worker, the window or Chromium ends right after it, or the disk is full
// when it is due. The next start must not post the video again, and the operator must see what to check.
#include <QFile>

#include "pages/records/ui/record_table.h"
#include "pages/records/ui/records_page.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "store/data_root.h"
#include "support/app/installation.h"
#include "support/checks.h"
#include "support/linux_programs.h"
#include "support/paths.h"
#include "support/widgets.h"

// A system header's macro of the same name hides the column.
#undef STATUS

namespace vantelo::test {
namespace {

using pages::PublishRecordTable;

const QString FIRST = "任务-0.mp4";
const QString SECOND = "任务-1.mp4";

struct InterruptedClick : Installation {
    InterruptedClick() : Installation({}, 1) {}

    static bool in_time(const std::function<bool()>& condition) { return eventually(condition, 400s); }
    bool no_process_is_left() {
        return eventually([this] { return workers().empty() && browsers().empty(); });
    }
    int clicks_of(const QString& video) const { return static_cast<int>(submitted().count(video)); }

    // The operator starts the task again in a fresh window, and waits for its end.
    app::Application& start_again() {
        app::Application& app = open_window();
        app.window.switch_page(shell::PageId::Tasks);
        click_button(app.task_page, "全选 / 取消全选");
        click_button(app.task_page, "全部开始");
        EXPECT_TRUE(in_time([&] { return !app.desk.jobs.task_run_states().empty() && app.desk.jobs.idle(); }));
        return app;
    }

    // What the records page shows of a video: its status and the tooltip of its reason, newest first.
    static QStringList records_shown(app::Application& app, const QString& video) {
        app.window.switch_page(shell::PageId::Records);
        auto* page = app.window.findChild<pages::PublishRecordsPage*>();
        page->refresh_publish_records();
        const auto* model = page->findChild<PublishRecordTable*>()->model();
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (!model->index(row, PublishRecordTable::MEDIA).data().toString().endsWith(video)) continue;
            shown << model->index(row, PublishRecordTable::STATUS).data().toString() + ": " +
                         model->index(row, PublishRecordTable::REASON).data(Qt::ToolTipRole).toString();
        }
        return shown;
    }
};

enum class Ends { Worker, Window, Chromium };

struct Moment {
    const char* name;
    Ends ends;
    // Whether the click made a work, which the next start can then find.
    bool listed;
};

struct AfterTheClick : testing::TestWithParam<Moment>, InterruptedClick {
    void TearDown() override {
        if (HasFailure()) std::cerr << run_log() << '\n';
    }
};

TEST_P(AfterTheClick, TheNextStartPostsNothingAgain) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    const Moment moment = GetParam();
    add_account("甲");
    const QString task = add_task("任务", {"甲", "甲"});
    centre.change("甲", [&](CreatorAccount& site) { site.silent_rejection = !moment.listed; });

    platform::Process window = start_other(test_program("publishing_window"), {path(), task});
    std::atomic<bool> ended = false;
    centre.on_event([&](const Json& event) {
        if (event["event"] != "publish_click" || ended.exchange(true)) return;
        // Before the site answers the click.
        centre.change("甲", [](CreatorAccount& site) { site.silent_rejection = false; });
        if (moment.ends == Ends::Worker) {
            for (const platform::ProcessId id : workers()) platform::kill_process(id);
        } else if (moment.ends == Ends::Window) {
            window.kill();
        } else {
            for (const platform::ProcessId id : browsers("甲")) platform::kill_process(id);
        }
    });
    ASSERT_TRUE(in_time([&] { return ended.load(); }));
    if (moment.ends == Ends::Worker) {
        EXPECT_TRUE(in_time([&] { return run_log().contains("账号工作进程异常退出"); }));
        // The window closes the dead worker's Chromium, unless it is killed first.
        EXPECT_TRUE(in_time([&] { return browsers("甲").empty(); }));
    } else if (moment.ends == Ends::Chromium) {
        // The worker outlives its Chromium, and goes on with the next row in a new one.
        EXPECT_TRUE(in_time([&] { return clicks_of(SECOND) == 1; }));
    }
    window.kill();
    ASSERT_TRUE(no_process_is_left());

    app::Application& app = start_again();
    EXPECT_EQ(clicks_of(FIRST), 1);
    EXPECT_EQ(clicks_of(SECOND), 1);
    const QStringList shown = records_shown(app, FIRST);
    ASSERT_FALSE(shown.isEmpty());
    if (moment.listed) {
        EXPECT_TRUE(shown.first().startsWith("成功")) << shown.join('\n');
        EXPECT_THAT(run_log(), HasText("第 1 条上次点击发布的作品已在作品列表中"));
    } else {
        EXPECT_TRUE(shown.first().startsWith("跳过")) << shown.join('\n');
        EXPECT_THAT(shown.first(), HasText("上一次已点击发布但结果仍待确认"));
        EXPECT_THAT(shown.filter("待确认: ").value(0), HasText("作品可能已经发布到账号中"));
    }
    EXPECT_THAT(run_log(), Not(HasText("退出码：-9 / 请切换为可视模式重试")));
    close_window();
    EXPECT_TRUE(no_process_is_left());
}

const Moment MOMENTS[] = {
    {"WorkerKilled", Ends::Worker, false},
    {"WindowKilled", Ends::Window, false},
    {"ChromiumKilled", Ends::Chromium, false},
    {"WorkerKilledAfterAListedPost", Ends::Worker, true},
};
INSTANTIATE_TEST_SUITE_P(Publishing, AfterTheClick, testing::ValuesIn(MOMENTS),
                         [](const auto& info) { return info.param.name; });

// By Linux's programs, which the Windows build of the tests starts through the starter of Linux programs.
bool mount_small_disk(const QString& folder) {
    return platform::run_process(
               linux_program(
                   {.program = "mount", .arguments = {"-t", "tmpfs", "-o", "size=64m", "tmpfs", linux_path(folder)}}),
               60s)
               .exit_code == 0;
}
void unmount(const QString& folder) {
    platform::run_process(linux_program({.program = "umount", .arguments = {"-l", linux_path(folder)}}), 60s);
}

// The data folder on a small disk of its own, which can be made full.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : folder_(folder) {
        platform::rename_without_replacing(folder, saved_.path("assets"));
        platform::make_directories(folder);
        if (!mount_small_disk(folder)) throw RuntimeError("cannot mount a small disk; run as root");
        platform::run_process(
            linux_program(
                {.program = "cp", .arguments = {"-R", linux_path(saved_.path("assets")) + "/.", linux_path(folder)}}),
            60s);
    }
    ~SmallDisk() { unmount(folder_); }

    void fill() const {
        QFile filler(join_path(folder_, "filler"));
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        for (int small = 0; small < 4096 && filler.write(block.left(1024)) > 0 && filler.flush(); ++small) {
        }
    }
    void empty() const { QFile::remove(join_path(folder_, "filler")); }

private:
    QString folder_;
    TempDir saved_;
};

struct FullDisk : testing::Test, InterruptedClick {
    void TearDown() override {
        if (HasFailure()) std::cerr << run_log() << '\n';
    }
};

TEST_F(FullDisk, AtTheClickKeepsTheClickBackAndTheRowPending) {
    SKIP_WITHOUT_IN_PROCESS_WINDOW();
    add_account("甲");
    const QString task = add_task("任务", {"甲", "甲"});
    const SmallDisk disk(data_assets_dir(path()));
    // Full from the upload of the first video on, so that nothing can record its click.
    std::atomic<int> uploads = 0;
    centre.on_event([&](const Json& event) {
        if (event["event"] == "upload" && event["kind"] == "video" && uploads++ == 0) disk.fill();
    });
    platform::Process window = start_other(test_program("publishing_window"), {path(), task});
    // The job ends at the row whose click it could not record, and closes its Chromium.
    ASSERT_TRUE(in_time([&] { return uploads > 0; }));
    ASSERT_TRUE(in_time([&] { return browsers("甲").empty() && workers().size() <= 1; }));
    // Time for a next turn, which must not come.
    system_clock().sleep(5s);
    EXPECT_EQ(uploads, 1) << "a turn after the full disk";
    EXPECT_EQ(submitted().size(), 0);
    window.kill();
    ASSERT_TRUE(no_process_is_left());
    disk.empty();

    start_again();
    EXPECT_EQ(clicks_of(FIRST), 1);
    EXPECT_EQ(clicks_of(SECOND), 1);
    close_window();
    QStringList kept;
    for (const PublishRecord& record : PublishRecordStore(data_records_path(path())).list_records()) {
        if (record.media_path.endsWith(FIRST)) kept.prepend(record.status + "/" + record.failure_stage);
    }
    // The record of the second start's click became its success.
    EXPECT_EQ(kept, QStringList({"成功/"})) << "nothing of the full disk";
    // The lines written while the disk was full may be lost.
    EXPECT_THAT(run_log(), Not(HasText("发布页面操作")));
}

}  // namespace
}  // namespace vantelo::test
