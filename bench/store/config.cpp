#include "base/text.h"
#include "store/config/json_store.h"
#include "support/bench.h"
#include "support/temp_dir.h"

void vantelo::bench::run_benchmarks() {
    const test::TempDir folder;
    JsonStore store(folder.path("config.json"));
    store.with_one_save([&] {
        for (int number = 0; number < 500; ++number) {
            const QString name = fmt("账号{}", number);
            store.upsert_account({.name = name, .profile_dir = folder.path(name), .cookie_secret = QString(600, 'c')});
            for (int task = 0; task < 10; ++task) store.add_task_daily_published(fmt("任务{}.xlsx", task), 1, name);
        }
    });

    report("config: document size", folder.read("config.json").size() / 1e6, "MB");
    report_at_most("config: one save with 500 accounts and 5,000 counters",
                   median_milliseconds(31, [&] { store.add_task_daily_published("任务9.xlsx", 1, "账号499"); }), 40,
                   "ms");
}
