// The whole program under full load: 24 accounts in 24 tasks, each with its own worker and Chromium.
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <numeric>

#include "base/text.h"
#include "platform/files.h"
#include "platform/process_table.h"
#include "publishing/worker/protocol.h"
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
// How often the run's end is looked for.
constexpr Seconds LOOK_SPACING = 250ms;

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

// The old estimate, kept for comparison: the mean interval in place of the ones drawn, and no pause within a post.
double mean_interval_estimate() {
    const double mean_interval = (INTERVAL_LOW + INTERVAL_HIGH) / 2.0;
    const double launches = (TOTAL_POSTS - 1) * LAUNCH_SPACING_SECONDS;
    const double last_account = (ACCOUNTS - 1) * LAUNCH_SPACING_SECONDS + (POSTS - 1) * mean_interval;
    return TOTAL_POSTS / std::max(launches, last_account) * 60;
}

// The fixed pauses that the video routine makes for every one of these rows (no topic, music, star task, mount,
// collection or timed post; the page offers its declaration control), in seconds. Before the click: after opening
// the upload page, after scrolling down the form, after the collection step (which pauses also with no collection),
// and between choosing the declaration and confirming it. The routine keeps these values to itself, so they are named
// again here.
constexpr double UPLOAD_PAGE_PAUSE = 1;
constexpr double SCROLL_PAUSE = 0.5;
constexpr double COLLECTION_PAUSE = 1;
constexpr double DECLARATION_PAUSE = 0.5;
constexpr double PAUSES_BEFORE_CLICK = UPLOAD_PAGE_PAUSE + SCROLL_PAUSE + COLLECTION_PAUSE + DECLARATION_PAUSE;
// After the click: the pause before the page is read, and how long the new work must show a held state (the submit
// step's HELD_FOR).
constexpr double CLICK_PAUSE = 1;
constexpr double HELD_STATE = 2;
constexpr double PAUSES_AFTER_CLICK = CLICK_PAUSE + HELD_STATE;

struct AccountDraws {
    // Among the first launches of the run; -1 when the account never started.
    int place = -1;
    std::vector<int> intervals;
};

// From the run log: where each account came in the first round of launches, and the intervals that it drew, whether
// the dispatcher waits them between two turns or the worker within one.
std::map<QString, AccountDraws> read_draws(const QString& run_log) {
    static const QRegularExpression LAUNCH("开始执行任务：[^；]*；正在运行 账号 ([^；]+)；");
    static const QRegularExpression BETWEEN_TURNS("任务组轮换：(\\S+) 本轮完成；.*；等待 (\\d+) 秒");
    static const QRegularExpression WITHIN_TURN(
        "【([^】]+)】" + QRegularExpression::escape(publishing::LOG_INTERVAL_BEGAN) + " (\\d+) 秒");
    std::map<QString, AccountDraws> draws;
    int launched = 0;
    for (const QString& line : split_lines(run_log)) {
        if (const auto launch = LAUNCH.match(line); launch.hasMatch()) {
            AccountDraws& account = draws[launch.captured(1)];
            if (account.place < 0) account.place = launched++;
        }
        for (const QRegularExpression* drawn : {&BETWEEN_TURNS, &WITHIN_TURN}) {
            if (const auto interval = drawn->match(line); interval.hasMatch())
                draws[interval.captured(1)].intervals.push_back(interval.captured(2).toInt());
        }
    }
    return draws;
}

struct RunBounds {
    double launches = 0;
    double longest_chain = 0;
    QString longest_account;

    double seconds() const { return std::max(launches, longest_chain); }
};

// The shortest run from the first launch to the last click, were the program's own work (page calls, loads, starting
// Chromium) instant and only the waits that it prescribes spent; the measured pace is held against it. Two bounds,
// and the longer holds:
// - The launches: each post is a turn of its own and the dispatcher starts one turn a second, so the last post starts
//   (posts - 1) gaps after the first and still makes its pauses before the click.
// - Each account's chain: its first post starts at its place among the first launches; each of its posts makes its
//   pauses before the click, each but the last its pauses after, and between two posts it waits the interval that it
//   drew, as the run log says.
// Nothing when the log lacks an account's launch or intervals: a run that failed allows no figure.
std::optional<RunBounds> run_bounds(const QString& run_log) {
    const std::map<QString, AccountDraws> draws = read_draws(run_log);
    RunBounds bounds{.launches = (TOTAL_POSTS - 1) * LAUNCH_SPACING_SECONDS + PAUSES_BEFORE_CLICK};
    bool complete = true;
    for (int number = 1; number <= ACCOUNTS; ++number) {
        const QString account = "账号" + two_digits(number);
        const auto found = draws.find(account);
        const AccountDraws drawn = found == draws.end() ? AccountDraws{} : found->second;
        if (drawn.place < 0 || static_cast<int>(drawn.intervals.size()) != POSTS - 1) {
            std::fprintf(stderr, "load: the run log shows %s %s and %zu intervals drawn, of %d\n",
                         qUtf8Printable(account), drawn.place < 0 ? "never launched" : "launched",
                         drawn.intervals.size(), POSTS - 1);
            complete = false;
            continue;
        }
        const double chain = drawn.place * LAUNCH_SPACING_SECONDS +
                             std::accumulate(drawn.intervals.begin(), drawn.intervals.end(), 0.0) +
                             POSTS * PAUSES_BEFORE_CLICK + (POSTS - 1) * PAUSES_AFTER_CLICK;
        if (chain > bounds.longest_chain) {
            bounds.longest_chain = chain;
            bounds.longest_account = account;
        }
    }
    if (!complete) return std::nullopt;
    return bounds;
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

// A failed run reads "nan" as what the waits allow, and misses the target.
void report_pace(double pace, const QString& run_log) {
    const std::optional<RunBounds> bounds = run_bounds(run_log);
    const double allowed = bounds ? TOTAL_POSTS / bounds->seconds() * 60 : std::nan("");
    if (bounds) {
        std::fprintf(stderr, "load: bounds of the run: the launches %.1f s, the longest chain (%s) %.1f s\n",
                     bounds->launches, qUtf8Printable(bounds->longest_account), bounds->longest_chain);
    }
    report("load: posts per minute that the waits allow", allowed, "/min");
    report_at_least("load: pace, of what the waits allow", 100 * pace / allowed, 97, "%");
    report("load: pace, of the mean-interval estimate", 100 * pace / mean_interval_estimate(), "%");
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

    // Also when some job has failed: then no browser comes back. Looked at a few times a second: each look opens the
    // records database and lists every process, and a look every few milliseconds would contend with the workers' own
    // writes to that database.
    std::optional<Deadline> idle;
    std::optional<Deadline> since_look;
    const bool finished = test::eventually(
        [&] {
            if (since_look && since_look->elapsed() < LOOK_SPACING) return false;
            since_look.emplace(FOREVER);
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
    report_pace(pace, installation.run_log());
}

}  // namespace vantelo::bench
