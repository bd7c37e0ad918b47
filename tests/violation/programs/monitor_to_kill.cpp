// monitor_to_kill ROOT retry RECORD_ID: dies of SIGKILL in the middle of a retry.
// monitor_to_kill ROOT send CA_FILE:    sends the queued statistics until somebody kills it.
#include <csignal>

#include "base/path.h"
#include "store/config/json_store.h"
#include "violation/scan/monitor_context.h"

int main(int, char** arguments) {
    using namespace vantelo;
    const QString assets = join_path(arguments[1], "assets");
    if (QString(arguments[2]) == "retry") {
        violation::ViolationRecordStore records(join_path(assets, "violation_monitor.db"), system_clock());
        if (records.begin_retry(arguments[3])) std::raise(SIGKILL);
        return 1;
    }
    JsonStore store(join_path(assets, "config.json"));
    violation::StatisticsOutbox(join_path(assets, "statistics_outbox.db"), store, net::HttpClient(arguments[3]),
                                system_clock())
        .flush_until_idle();
}
