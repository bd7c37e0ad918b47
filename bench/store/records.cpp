#include "base/text.h"
#include "store/records/publish_record_store.h"
#include "support/bench.h"
#include "support/temp_dir.h"

namespace {

// 500 tasks of 1,000 rows, over 100 accounts and the last 100 days.
constexpr const char* FILL = R"(
WITH RECURSIVE numbers (n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM numbers WHERE n < 499999)
INSERT INTO publish_records
    (task_name, task_path, account_name, row_index, media_path, media_sha256, publish_type, status, created_at)
SELECT '任务' || (n % 500), ? || (n % 500) || '.xlsx', '账号' || (n / 500 % 100), n / 500, '/素材/' || n || '.mp4',
    printf('%064x', n), '本地视频', iif(n % 7, '成功', '失败'), datetime('now', 'localtime', (n / 5000 - 99) || ' days')
FROM numbers)";

}  // namespace

void vantelo::bench::run_benchmarks() {
    const test::TempDir folder;
    const PublishRecordStore records(folder.path("publish_records.db"));
    const Database filled(records.db_path(), [&](SqlSession& sql) { sql.execute(FILL, folder.path("任务")); });

    const auto measure = [](const QString& name, double target, const std::function<bool()>& finds_its_answer) {
        if (!finds_its_answer()) throw RuntimeError("wrong answer: " + name);
        report_at_most(fmt("records: {} at 500,000", name), median_milliseconds(31, finds_its_answer), target, "ms");
    };
    measure("digest look-up", 2,
            [&] { return records.protected_hash_record("账号0", QString(63, '0') + '1').has_value(); });
    measure("a task's latest records", 50,
            [&] { return records.latest_for_task(folder.path("任务7.xlsx")).size() == 1000; });
    measure("day summary", 50, [&] { return records.day_result_summary().success > 4000; });
}
