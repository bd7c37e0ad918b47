#include <QCoreApplication>
#include <QTabWidget>

#include "base/text.h"
#include "support/bench.h"
#include "support/clocks.h"
#include "support/shell/fake_prompts.h"
#include "support/violation/monitor_fixture.h"
#include "violation/page/card_collector.h"
#include "violation/scan/account_scan.h"
#include "violation/ui/violation_page.h"

namespace vantelo::bench {
using namespace violation;
namespace {

// Runs `statement` once for each number `n` up to `count`.
void fill(const QString& database, int count, const QString& statement) {
    Database(database, [&](SqlSession& sql) {
        sql.execute("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) " + statement, count);
    });
}

void measure_refresh() {
    test::MonitorFixture fixture(system_clock());
    fill(
        fixture.root.path("assets/violation_monitor.db"), 50000,
        "INSERT INTO violation_records (id, account_name, work_key, work_title, discovered_at, last_seen_at, risk_type, reason)"
        " SELECT n, '账号' || (n % 200), n, '一条不长不短的作品标题' || n, datetime(1.7e9 + n * 600, 'unixepoch'), '', '禁止播放', '含广告' FROM s");
    test::FakePublishing publishing;
    test::FakePrompts prompts;
    MonitorState state(fixture.context, fixture.store, publishing);
    ScanController scans(state, prompts);
    MaintenanceBarrier barrier(state, scans);
    ViolationPage page(state, scans, barrier, prompts);
    page.show();
    page.findChild<QTabWidget*>()->setCurrentIndex(2);
    QCoreApplication::processEvents();

    double longest = 0;
    for (int round = 0; round < 3; ++round) {
        longest = std::max(longest, milliseconds([&] { emit scans.records_changed(); }));
        BackgroundJob::wait_for_all(60s);
        longest = std::max(longest, milliseconds([] { QCoreApplication::processEvents(); }));
    }
    report_at_most("violation: interface stall of a refresh at 50,000 records", longest, 50, "ms");
}

double milliseconds_per_work(int count) {
    test::FastClock clock(100);
    test::MonitorFixture fixture(clock);
    for (int number = 0; number < count; ++number)
        fixture.add_work(fmt("作品{}", number), number % 10 ? "已发布" : "禁止播放");
    fixture.update_site();
    const Visit visit{fixture.account, fixture.centre.url(), clock, {}, [](const QString&) {}};
    const ManagePage list(fixture.open(fixture.account, visit.sink).latest_tab(), visit);
    list.open_manage_page();
    return milliseconds([&] {
               if (std::ssize(collect_cards(list, count).works) != count) throw RuntimeError("works were skipped");
           }) /
           count;
}

void measure_drain() {
    test::MonitorFixture fixture(system_clock(), true);
    test::StatisticsService service(test::HttpServer::Scheme::Http);
    service.recording = false;
    fixture.bind_to(service);
    StatisticsOutbox& outbox = fixture.statistics.outbox();
    fill(
        fixture.root.path("assets/statistics_outbox.db"), 25000,
        R"(INSERT INTO statistics_outbox (source_member_id, endpoint, idempotency_key, payload_json, created_at) SELECT '7', '/api/v1/client/a', n, '{"a":"' || hex(randomblob(1000)) || '"}', 0 FROM s)");
    outbox.flush_once({}, 500);
    const double before = proportional_memory_mb();
    outbox.flush_until_idle();
    if (outbox.pending_count() != 0) throw RuntimeError("events are left");
    report_at_most("violation: memory growth while 25,000 events (50 MB) drain", proportional_memory_mb() - before, 5,
                   "MB");
}

// One account's scan of a short list, none of it flagged, as the operator starts it: on the real clock, so that every
// wait of the scan is in the figure, with the statistics of a member.
double seconds_to_scan_a_short_list() {
    test::MonitorFixture fixture(system_clock(), true);
    test::StatisticsService service(test::HttpServer::Scheme::Http);
    fixture.bind_to(service);
    for (int number = 0; number < 4; ++number) fixture.add_work(fmt("作品{}", number));
    fixture.update_site();
    const ViolationSettings settings = merged_violation_settings(fixture.store.violation_settings());
    const Visit visit{fixture.account, fixture.centre.url(), fixture.clock, {}, [](const QString&) {}};
    ScanResult result;
    const double seconds = milliseconds([&] { result = scan_account(fixture.context, visit, settings); }) / 1000;
    if (!result.error.isEmpty() || result.scanned_count != 4) throw RuntimeError("the scan failed: " + result.error);
    return seconds;
}

}  // namespace

void run_benchmarks() {
    report_at_most("violation: one account's scan of 4 works, waits included", seconds_to_scan_a_short_list(), 10, "s");
    measure_drain();
    measure_refresh();
    report_at_most("violation: time per work, 5,000 against 1,000 works",
                   milliseconds_per_work(5000) / milliseconds_per_work(1000), 1.5, "x");
}

}  // namespace vantelo::bench
