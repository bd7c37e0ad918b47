// The whole program under full load: 24 accounts in 24 tasks, each with its own worker and Chromium.
#include <QFileInfo>

#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "store/data_root.h"
#include "support/app/installation.h"
#include "support/app/publishing_audit.h"
#include "support/bench.h"
#include "support/checks.h"
#include "support/process_census.h"

namespace vantelo::bench {
namespace {

constexpr int ACCOUNTS = 24;
constexpr int POSTS = 5;
constexpr int TOTAL_POSTS = ACCOUNTS * POSTS;
// The pause between two posts of an account, in seconds, drawn evenly between both bounds.
constexpr int INTERVAL_LOW = 10;
constexpr int INTERVAL_HIGH = 20;
// The dispatcher starts at most one job a second.
constexpr double LAUNCH_SPACING_SECONDS = 1;
constexpr Seconds RUN_LIMIT = 900s;

QString two_digits(int number) {
    return QString::number(number).rightJustified(2, '0');
}

// The posts of each task come from its own account.
QStringList add_tasks(test::Installation& installation) {
    QStringList tasks;
    for (int number = 1; number <= ACCOUNTS; ++number) {
        const QString account = "账号" + two_digits(number);
        installation.add_account(account);
        QStringList owners;
        for (int post = 0; post < POSTS; ++post) owners << account;
        tasks << installation.add_task("任务" + two_digits(number), owners,
                                       {.interval = fmt("{}-{}", INTERVAL_LOW, INTERVAL_HIGH)});
    }
    return tasks;
}

// Were the prescribed waits the only time spent: each post is a turn of its own, and the dispatcher launches one
// turn a second, so all posts need (posts - 1) launch gaps; and the last account starts after (accounts - 1) gaps and
// waits (posts - 1) intervals of the mean length between its posts. The longer of the two bounds the run.
double posts_per_minute_limit() {
    const double mean_interval = (INTERVAL_LOW + INTERVAL_HIGH) / 2.0;
    const double launches = (TOTAL_POSTS - 1) * LAUNCH_SPACING_SECONDS;
    const double last_account = (ACCOUNTS - 1) * LAUNCH_SPACING_SECONDS + (POSTS - 1) * mean_interval;
    return TOTAL_POSTS / std::max(launches, last_account) * 60;
}

int success_records(const test::Installation& installation) {
    return static_cast<int>(PublishRecordStore(data_records_path(installation.path()))
                                .list_records({.status = RECORD_STATUS_SUCCESS, .limit = 10'000})
                                .size());
}

// Each video that the ledger holds exactly once and that has exactly one "成功" record.
std::pair<int, int> posts_once(const test::Installation& installation) {
    std::map<QString, int> clicks;
    std::map<QString, int> successes;
    for (const QString& video : installation.submitted()) ++clicks[video];
    for (const PublishRecord& record : PublishRecordStore(data_records_path(installation.path()))
                                           .list_records({.status = RECORD_STATUS_SUCCESS, .limit = 10'000})) {
        ++successes[QFileInfo(record.media_path).fileName()];
    }
    int once = 0;
    int recorded = 0;
    for (const auto& [video, count] : clicks) {
        once += count == 1;
        recorded += count == 1 && successes[video] == 1;
    }
    return {once, recorded};
}

void report_faults(const QString& name, const QStringList& faults) {
    for (const QString& fault : faults) std::fprintf(stderr, "%s: %s\n", qUtf8Printable(name), qUtf8Printable(fault));
    report_at_most(name, faults.size(), 0, "faults");
}

}  // namespace

void run_benchmarks() {
    // VANTELO_LEDGER_FILE also writes the centre's ledger there, one JSON line for each event.
    test::Installation installation({.ledger_file = qEnvironmentVariable("VANTELO_LEDGER_FILE")}, ACCOUNTS);
    const QStringList tasks = add_tasks(installation);
    test::PublishingAudit audit(installation, tasks);
    installation.centre.record("operator_started", {});
    audit.operator_started();

    std::mutex mutex;
    double last_click = 0;
    installation.centre.on_event([&](const Json& event) {
        const std::lock_guard lock(mutex);
        if (event["event"] == "publish_click") last_click = system_clock().epoch();
    });
    const test::TempDir scratch;
    const double started = system_clock().epoch();
    const platform::Process window = installation.start_publishing_window(scratch.path("stalls"));
    std::optional<ProcessCensus> census(std::in_place, [&] {
        const test::Installation::Processes processes = installation.processes();
        CensusProcesses found{.own = processes.workers, .browsers = processes.browser_trees};
        found.own.push_back(window.id());
        return found;
    });

    // Also when some job has failed: then no browser comes back.
    std::optional<Deadline> idle;
    const bool finished = test::eventually(
        [&] {
            if (!installation.processes().browsers.empty()) idle.reset();
            if (!idle) idle.emplace(FOREVER);
            return success_records(installation) >= TOTAL_POSTS || idle->elapsed() > 30s;
        },
        RUN_LIMIT);
    // The last few records come after their posts; let the jobs end.
    test::eventually([&] { return installation.processes().browsers.empty(); }, 60s);
    const ProcessCensus::Figures figures = census->figures();
    census.reset();
    const QStringList stalls = split_lines(QString::fromUtf8(platform::read_file(scratch.path("stalls"))));
    const double longest_stall = stalls.value(0).toDouble();
    for (const QString& stall : stalls.mid(1))
        std::fprintf(stderr, "stall (start ms, length ms): %s\n", qUtf8Printable(stall));
    window.kill();
    if (!finished) std::fprintf(stderr, "%s\n", qUtf8Printable(installation.run_log().right(20000)));

    keep_installation_if_asked(installation.path());
    const auto [once, recorded] = posts_once(installation);
    report_at_least("load: posts in the ledger exactly once", once, TOTAL_POSTS, "posts");
    report_at_least("load: of those, recorded once as 成功", recorded, TOTAL_POSTS, "posts");
    report_faults("load: faults found in ledger, records and files", audit.check_nothing_runs());
    report_at_most("load: longest interface stall", longest_stall, 100, "ms");
    report_at_most("load: window and workers, peak proportional memory", figures.peak_own_memory_mb, 500, "MB");
    const double own_share = 100 * figures.own_cpu_seconds / (figures.own_cpu_seconds + figures.browser_cpu_seconds);
    report_at_most("load: window and workers, share of all processor time", own_share, 10, "%");
    report("load: window and workers, of wall time x cores",
           100 * figures.own_cpu_seconds / (figures.wall_seconds * std::thread::hardware_concurrency()), "%");
    report("load: window and workers, processor time", figures.own_cpu_seconds, "s");
    report("load: browsers, processor time", figures.browser_cpu_seconds, "s");
    report("load: browser processes at most at once", figures.peak_browsers, "procs");
    const double pace = TOTAL_POSTS / std::max(last_click - started, 1.0) * 60;
    report("load: posts per minute", pace, "/min");
    report("load: posts per minute that the waits allow", posts_per_minute_limit(), "/min");
    report_at_least("load: pace, of what the waits allow", 100 * pace / posts_per_minute_limit(), 97, "%");
}

}  // namespace vantelo::bench
