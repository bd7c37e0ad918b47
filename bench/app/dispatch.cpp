#include <sys/inotify.h>
#include <unistd.h>
#include <QApplication>

#include "app/application.h"
#include "base/text.h"
#include "platform/files.h"
#include "shell/ui/appearance.h"
#include "store/data_root.h"
#include "support/app/installation.h"
#include "support/bench.h"
#include "support/checks.h"
#include "support/paths.h"
#include "support/shell/task_files.h"
#include "support/stall_meter.h"

namespace vantelo::bench {
namespace {

constexpr int ACCOUNTS = 500;
constexpr int WORKBOOKS = 500;
constexpr int LARGE_WORKBOOKS = 52;
constexpr int ACCOUNTS_PER_WORKBOOK = 20;
constexpr int ROWS = 5000;
constexpr double TICK_MILLISECONDS = 250;

// Counts what happens to the files of a folder, as the kernel sees it.
class FolderWatch {
public:
    FolderWatch(const QString& folder, uint32_t events) {
        ::inotify_add_watch(watch_, folder.toUtf8().constData(), events);
    }
    ~FolderWatch() { ::close(watch_); }

    int take_count(const QString& name_ending) {
        int count = 0;
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t size; (size = ::read(watch_, buffer, sizeof buffer)) > 0;) {
            for (const char* next = buffer; next < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(next);
                count += event->len > 0 && QString(event->name).endsWith(name_ending);
                next += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
};

QString account_name(int number) {
    return fmt("账号{}", number % ACCOUNTS);
}

// Returns the large workbooks.
QStringList fill_data_root(const QString& root) {
    JsonStore store(data_config_path(ensure_user_data_layout(root)));
    QStringList large;
    store.with_one_save([&] {
        for (int number = 0; number < ACCOUNTS; ++number) {
            store.upsert_account({.name = account_name(number),
                                  .profile_dir = join_path(data_profiles_dir(root), account_name(number)),
                                  .port = publishing::DOUYIN_DEBUG_PORT_START + number % 400});
        }
        for (int number = 0; number < WORKBOOKS; ++number) {
            QStringList owners;
            for (int row = 0; row < (number < LARGE_WORKBOOKS ? ROWS : 3); ++row) {
                owners << account_name(number * ACCOUNTS_PER_WORKBOOK + row % ACCOUNTS_PER_WORKBOOK);
            }
            const QString path = join_path(data_tasks_dir(root), fmt("任务{}.xlsx", number));
            test::write_task(store, path, test::video_rows(join_path(root, "视频"), owners));
            if (number < LARGE_WORKBOOKS) large << path;
        }
    });
    return large;
}

void measure_load(app::Application& app, const QStringList& workbooks) {
    std::vector<TaskRows> rows;
    for (const QString& path : workbooks) rows.push_back(TaskService::read_task(path));

    const test::StallMeter stalls;
    for (int index = 0; index < workbooks.size(); ++index) {
        QTimer::singleShot(index * 200ms, &app.window, [&, index] {
            app.desk.starter.execute_confirmed_task(workbooks[index], std::move(rows[index]), false);
        });
    }
    if (!test::eventually([&] { return app.desk.jobs.running_tasks().size() == 24; }, 180s)) {
        throw RuntimeError("the workers did not all start");
    }
    report_at_least("dispatch: jobs queued", static_cast<double>(app.desk.jobs.task_queue().size()), 1000, "jobs");

    FolderWatch saves(app.paths.user_data_assets_dir(), IN_MOVED_FROM | IN_MOVED_TO);
    const double ticks = milliseconds([] { test::eventually([] { return false; }, 20s); }) / TICK_MILLISECONDS;
    report_at_most("dispatch: longest interface stall with 24 busy workers", stalls.longest, 100, "ms");
    report_at_most("dispatch: configuration saves per supervisor tick",
                   saves.take_count("config.json") / std::ceil(ticks + 1), 1, "saves");
}

}  // namespace

void run_benchmarks() {
    const test::TempDir root;
    const QStringList large_workbooks = fill_data_root(root.path());
    app::ApplicationOptions options = test::options_for_installation(root.path());
    options.machine.worker_program = test::test_program("chatty_worker");
    platform::write_file(options.paths.update_config_file(), dump_json({{"auto_check", false}}));

    test::FakePrompts prompts;
    std::optional<app::Application> app;
    FolderWatch openings(data_tasks_dir(root.path()), IN_OPEN);
    const double start_time = milliseconds([&] {
        shell::apply_appearance(options.paths);
        app.emplace(options, prompts).window.show();
        QApplication::processEvents();
    });
    report_at_most("dispatch: window shown with 500 accounts and 500 workbooks", start_time, 500, "ms");
    app->window.switch_page(shell::PageId::Tasks);
    QApplication::processEvents();
    report_at_most("dispatch: workbooks opened for it", openings.take_count(".xlsx"), 0, "files");

    measure_load(*app, large_workbooks);
}

}  // namespace vantelo::bench
