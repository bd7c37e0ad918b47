// The task pool and the publish-records page over a large workbook with a long history.
#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>
#include <QCoreApplication>

#include "authoring/pool/pool_status.h"
#include "pages/records/ui/records_page.h"
#include "platform/files.h"
#include "support/bench.h"
#include "support/shell/desk_fixture.h"

namespace vantelo::bench {
namespace {

constexpr int ROWS = 10'000;
constexpr int RECORDS = 50'000;

// In one statement: the store would commit each record by itself.
void add_records(const PublishRecordStore& records, const QString& task_path) {
    SQLite::Database database(records.db_path().toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(database, R"(
        WITH RECURSIVE numbers(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM numbers WHERE n + 1 < ?)
        INSERT INTO publish_records (task_name, task_path, account_name, row_index, media_path, publish_type, status,
                                     created_at)
        SELECT '任务', ?, '甲', n % ?, '/素材/' || n || '.mp4', '本地视频', '失败', '2030-01-01 08:00:00' FROM numbers)");
    SQLite::bind(insert, RECORDS, platform::resolve_path(task_path).toStdString(), ROWS);
    insert.exec();
}

void measure_pool(test::DeskFixture& desk, const QString& task) {
    using namespace authoring;
    const PoolSource source{task, desk.store, desk.records};

    PoolPayload payload;
    const auto open = [&] {
        payload = load_task_pool_payload(source, PoolLoad::Show, [](int, const QString&) {});
        task_pool_summary(task_pool_statuses(payload.rows, payload.history, {}));
    };
    report_at_most("load a pool of 10,000 rows and 50,000 records", median_milliseconds(3, open), 1000, "ms");
    report_at_least("rows with a record", static_cast<double>(payload.history.latest_records.size()), ROWS, "rows");

    platform::remove_file(task);
    const auto poll = [&] { task_pool_summary(task_pool_statuses(payload.rows, load_task_pool_history(source), {})); };
    report_at_most("poll it without the workbook", median_milliseconds(9, poll), 150, "ms");
}

void measure_records_page(test::DeskFixture& desk, const QString& task) {
    pages::PublishRecordsPage page(desk.records, {desk.desk.context, desk.records, desk.desk.options, {}}, desk.prompts,
                                   {});
    page.resize(1500, 900);
    page.show();
    const auto refresh = [&] {
        page.refresh_publish_records();
        QCoreApplication::processEvents();
    };
    std::vector<double> times;
    for (int row = 0; row < 9; ++row) {
        // A list that has not changed is not redrawn.
        desk.records.add({.task_path = task, .account_name = "甲", .row_index = row, .status = RECORD_STATUS_SUCCESS});
        times.push_back(milliseconds(refresh));
    }
    std::ranges::sort(times);
    report_at_most("refresh the records page over 100,000 records", times[times.size() / 2], 50, "ms");
}

}  // namespace

void run_benchmarks() {
    test::DeskFixture desk;
    const QString task = desk.add_task("任务", QVector<QString>(ROWS, "甲").toList());
    desk.records.replace_task_rows(task, TaskService::read_task(task));
    add_records(desk.records, task);
    measure_pool(desk, task);
    add_records(desk.records, task);
    measure_records_page(desk, task);
}

}  // namespace vantelo::bench
