#include "store/records/publish_schema.h"

namespace vantelo {
namespace {

constexpr const char* TABLES = R"(
CREATE TABLE IF NOT EXISTS publish_records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    task_name TEXT NOT NULL,
    task_path TEXT NOT NULL,
    account_name TEXT NOT NULL,
    row_index INTEGER NOT NULL,
    media_path TEXT NOT NULL,
    media_sha256 TEXT NOT NULL DEFAULT '',
    publish_type TEXT NOT NULL,
    status TEXT NOT NULL,
    failure_stage TEXT NOT NULL DEFAULT '',
    failure_reason TEXT NOT NULL DEFAULT '',
    failure_advice TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS task_pool_rows (
    task_path TEXT NOT NULL,
    row_index INTEGER NOT NULL,
    row_json TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    PRIMARY KEY (task_path, row_index)
);
CREATE TABLE IF NOT EXISTS task_row_cleanup_queue (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    task_path TEXT NOT NULL,
    row_index INTEGER NOT NULL,
    account_name TEXT NOT NULL,
    media_path TEXT NOT NULL,
    created_at TEXT NOT NULL,
    UNIQUE (task_path, row_index, account_name, media_path)
);
)";

constexpr const char* INDEXES = R"(
CREATE INDEX IF NOT EXISTS idx_publish_records_latest ON publish_records (task_path, account_name, row_index, id DESC);
CREATE INDEX IF NOT EXISTS idx_publish_records_status ON publish_records (status, created_at DESC);
CREATE INDEX IF NOT EXISTS idx_publish_records_media_hash
    ON publish_records (account_name, media_sha256, status, id DESC);
CREATE INDEX IF NOT EXISTS idx_task_pool_rows_task ON task_pool_rows (task_path, row_index);
CREATE INDEX IF NOT EXISTS idx_task_row_cleanup_task ON task_row_cleanup_queue (task_path, id);
)";

}  // namespace

void prepare_publish_schema(SqlSession& sql) {
    sql.run_script(TABLES);
    sql.add_column_if_missing("publish_records", "media_sha256", "TEXT NOT NULL DEFAULT ''");
    sql.add_column_if_missing("publish_records", "click", "TEXT NOT NULL DEFAULT ''");
    sql.add_column_if_missing("publish_records", "record_key", "TEXT NOT NULL DEFAULT ''");
    sql.add_column_if_missing("publish_records", "site_day", "TEXT NOT NULL DEFAULT ''");
    sql.run_script(INDEXES);
}

}  // namespace vantelo
