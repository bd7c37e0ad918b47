#include <QApplication>

#include "base/text.h"
#include "support/app/installation.h"
#include "support/bench.h"

void vantelo::bench::run_benchmarks() {
    test::Installation installation;
    app::Application& app = installation.open_window();
    app.store.with_one_save([&] {
        QStringList names;
        for (int number = 0; number < 100; ++number) {
            names << fmt("账号{}", number);
            app.store.upsert_account({.name = names.last(), .profile_dir = installation.path(names.last())});
        }
        for (int number = 0; number < 50; ++number) installation.add_task(fmt("任务{}", number), names.mid(number, 20));
    });

    const auto refresh = [&] {
        emit app.views.dashboard_stale();
        QCoreApplication::processEvents();
    };
    report("pages: the dashboard's first refresh of the day", milliseconds(refresh), "ms");
    report_at_most("pages: the dashboard at 100 accounts and 50 tasks", median_milliseconds(21, refresh), 50, "ms");
}
