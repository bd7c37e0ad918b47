// The other process of the store tests. Its first argument picks what it does, its second names the file.
#include <QFile>
#include <cstdio>

#include "platform/system.h"
#include "store/config/json_store.h"
#include "store/records/publish_record_store.h"

using namespace vantelo;

namespace {

void say(const QString& line) {
    std::puts(qUtf8Printable(line));
    std::fflush(stdout);
}

// Each save raises two distant counters together, and is announced once it is done.
void save_until_killed(const QString& path) {
    JsonStore store(path);
    for (const Deadline deadline(120s); !deadline.expired();) {
        const int next = store.task_progress_snapshot("first").total + 1;
        store.with_one_save([&] {
            store.reset_task_progress("first", next);
            store.upsert_poi({"last", QString::number(next)});
        });
        say(QString::number(next));
    }
}

void insert_records(const QString& path, const QString& go_file, int count) {
    say("ready");
    for (const Deadline deadline(120s); !QFile::exists(go_file) && !deadline.expired();) system_clock().sleep(1ms);
    PublishRecordStore records(path);
    for (int row = 0; row < count; ++row) records.add({.row_index = row, .status = RECORD_STATUS_SUCCESS});
}

}  // namespace

int main() {
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    if (arguments[1] == "save") save_until_killed(arguments[2]);
    if (arguments[1] == "insert") insert_records(arguments[2], arguments[3], arguments[4].toInt());
    return 0;
}
