// The installed program as a worker process.
#include <QFile>

#include "platform/system.h"
#include "support/bench.h"
#include "support/paths.h"
#include "support/publishing/live_job.h"

namespace vantelo::bench {
namespace {

using namespace publishing;
using test::LiveJob;

void start_worker(LiveJob& live) {
    live.worker.start(test::build_path("stage/" + platform::executable_name("Vantelo")));
}

void measure_start() {
    std::vector<double> times;
    for (int round = 0; round < 9; ++round) {
        LiveJob live;
        times.push_back(milliseconds([&] {
            start_worker(live);
            live.run();
        }));
    }
    report_at_most("worker: started and an empty job answered", median(times), 150, "ms");
}

double idle_memory(const LiveJob& live) {
    // The worker hands its memory back after its last event.
    system_clock().sleep(500ms);
    return proportional_memory_mb(live.worker.process()->id());
}

// Each job starts Chromium, checks the login and closes it again.
void measure_memory() {
    LiveJob live;
    live.add_rows(200);
    live.job.dry_run = true;
    start_worker(live);
    for (int job = 0; job < 5; ++job) live.run();
    const double warm = idle_memory(live);
    for (int job = 0; job < 100; ++job) live.run();
    const double after = idle_memory(live);
    report_at_most("worker: proportional memory when idle", std::max(warm, after), 25, "MB");
    // Less than this is other processes mapping and dropping the libraries that it shares.
    report_at_most("worker: growth over 100 jobs", after - warm, 1, "MB");
}

// Until the run says that it has stopped, and until its Chromium is gone too.
void measure_stop(LiveJob& live, const QString& moment, const QString& answer) {
    live.worker.run_signals().stop();
    const double obeyed = milliseconds([&] { live.await_log(answer); });
    report_at_most("worker: stop " + moment, obeyed, 500, "ms");
    report("worker: stop " + moment + ", until the job has ended", obeyed + milliseconds([&] { live.await_result(); }),
           "ms");
}

void measure_stops() {
    LiveJob live;
    live.add_rows(2);
    live.job.task_settings.interval = "600";
    start_worker(live);
    live.submit();
    live.await_log(LOG_INTERVAL_BEGAN);
    measure_stop(live, "between posts", LOG_INTERVAL_STOPPED);

    live.job.completed = {0};
    live.centre.change(LiveJob::ACCOUNT, [](auto& account) { account.page["upload"] = "stays_processing"; });
    live.submit();
    live.pump_until([&] { return live.centre.events("upload").size() == 2; });
    measure_stop(live, "before the click", "已停止，没有计入");
}

double time_to_upload_page(LiveJob& live) {
    const double time = milliseconds([&] {
        live.submit();
        live.await_log(LOG_UPLOAD_PAGE_OPENED);
    });
    live.worker.run_signals().stop();
    live.await_result();
    return time;
}

void measure_hashing() {
    LiveJob live;
    live.add_rows(3);
    start_worker(live);
    time_to_upload_page(live);

    std::vector<double> small;
    std::vector<double> large;
    for (int round = 0; round < 5; ++round) {
        for (const bool enlarged : {false, true}) {
            for (const TaskRow& row : live.job.task_rows) QFile::resize(row.media(), enlarged ? 2LL << 30 : 16);
            (enlarged ? large : small).push_back(time_to_upload_page(live));
        }
    }
    report("worker: upload page open, small videos", median(small), "ms");
    report("worker: upload page open, three of 2 GB", median(large), "ms");
    // Hashing them first would take several times the whole start; two plain starts differ by up to this much.
    report_at_most("worker: start with large videos against small", median(large) / median(small), 1.25, "x");
}

}  // namespace

void run_benchmarks() {
    measure_start();
    measure_stops();
    measure_hashing();
    measure_memory();
}

}  // namespace vantelo::bench
