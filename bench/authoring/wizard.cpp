// How long the task wizard holds up the interface while it scans and saves.
#include <QLineEdit>

#include "authoring/wizard/ui/publish_task_dialog.h"
#include "base/text.h"
#include "support/bench.h"
#include "support/shell/fake_prompts.h"
#include "support/temp_dir.h"
#include "support/videos.h"
#include "support/widgets.h"

namespace vantelo::bench {
namespace {

const QString NEXT = "下一步 →";

// The longest turn of the event loop from the click until `done`, in milliseconds.
double longest_stall(QAbstractButton& button, const std::function<bool()>& done) {
    double longest = milliseconds([&] { button.click(); });
    while (!done()) {
        longest = std::max(longest, milliseconds([] { QCoreApplication::processEvents(); }));
        system_clock().sleep(1ms);
    }
    return longest;
}

void add_accounts(JsonStore& store, const test::TempDir& dir, int count) {
    for (int number = 0; number < count; ++number) {
        Account account;
        account.name = fmt("账号{}", number);
        account.profile_dir = dir.path(account.name);
        account.status = ACCOUNT_STATUS_LOGGED_IN;
        store.upsert_account(account);
    }
}

}  // namespace

void run_benchmarks() {
    const test::TempDir dir;
    // Not empty: the wizard leaves empty videos out of a task.
    for (int number = 0; number < 50'000; ++number)
        dir.write(fmt("videos/{}/{}.mp4", number % 10, number), test::small_video());
    JsonStore store(dir.path("config.json"));
    add_accounts(store, dir, 50);
    const TaskService tasks(dir.path(), dir.path());
    PublishRecordStore records(dir.path("records.db"));
    shell::JobTable jobs(store);
    test::FakePrompts prompts;
    authoring::PublishTaskDialog wizard(
        {store, tasks, records, jobs, prompts, system_clock(), {dir.path(), dir.path()}, {}, {}}, {});
    wizard.show();
    test::shown_field<QLineEdit>(wizard, "任务名称").setText("任务");
    QAbstractButton& next = test::shown_button(wizard, NEXT);
    next.click();
    next.click();

    const auto scan = [&](const QString& folder) {
        test::shown_field<QLineEdit>(wizard, "素材总文件夹").setText(dir.path(folder));
        QCoreApplication::processEvents();
        return longest_stall(next, [&] { return next.isEnabled(); });
    };
    report_at_most("wizard: interface stall while scanning 50,000 files", scan("videos"), 100, "ms");
    scan("videos/0");
    next.click();
    QCoreApplication::processEvents();
    const double saving = longest_stall(next, [&] { return !prompts.shown.empty(); });
    if (wizard.result() != QDialog::Accepted) throw RuntimeError(prompts.last().text);
    report_at_most("wizard: interface stall while generating 5,000 rows for 50 accounts", saving, 100, "ms");
}

}  // namespace vantelo::bench
