#include "store/records/database.h"

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <QFileInfo>

#include "base/path.h"
#include "base/text.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace vantelo {
namespace {

constexpr Seconds RETRY_PAUSE = 10ms;

int primary_code(const SQLite::Exception& error) {
    return error.getErrorCode() & 0xff;
}

// SQLite does not wait for its lock when it switches a file to WAL.
void enter_wal_mode(SQLite::Database& connection, Seconds busy_limit) {
    for (const Deadline deadline(busy_limit);; system_clock().sleep(RETRY_PAUSE)) {
        try {
            connection.exec("PRAGMA journal_mode=WAL");
            return;
        } catch (const SQLite::Exception& error) {
            if (primary_code(error) != SQLITE_BUSY || deadline.expired()) throw;
        }
    }
}

platform::FileLock lock_for_opening(const QString& path, Seconds limit) {
    platform::FileLock lock(path + ".lock");
    for (const Deadline deadline(limit); !lock.try_lock(); system_clock().sleep(RETRY_PAUSE)) {
        if (deadline.expired()) throw DatabaseError(fmt("等待打开数据库 {} 超时。", file_name(path)), SQLITE_BUSY);
    }
    return lock;
}

QString free_quarantine_path(const QString& path, const Clock& clock) {
    const QString stem = fmt("{}.invalid-{}", path, clock.now().toString("yyyyMMdd_HHmmss"));
    QString candidate = stem + ".bak";
    for (int number = 2; QFileInfo::exists(candidate); ++number) candidate = fmt("{}-{}.bak", stem, number);
    return candidate;
}

// One that stayed behind would be taken for the fresh database's.
void move_side_file(const QString& source, const QString& target) {
    try {
        platform::rename_without_replacing(source, target);
    } catch (const IoError&) {
        QFile::remove(source);
    }
}

}  // namespace

QString SqlRow::text(const char* column) const {
    return QString::fromStdString(statement_.getColumn(column).getString());
}

qint64 SqlRow::integer(const char* column) const {
    return statement_.getColumn(column).getInt64();
}

double SqlRow::real(const char* column) const {
    return statement_.getColumn(column).getDouble();
}

void SqlSession::run_script(const QString& sql) {
    connection_.exec(sql.toStdString());
}

void SqlSession::add_column_if_missing(const QString& table, const QString& column, const QString& definition) {
    if (select_integer("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", table, column) > 0) return;
    run_script(fmt("ALTER TABLE {} ADD COLUMN {} {}", table, column, definition));
}

Database::Database(QString path, const Work& prepare_schema, const Clock& clock, Seconds busy_limit)
    : path_(std::move(path)), busy_limit_(busy_limit) {
    platform::make_directories(parent_path(platform::resolve_path(path_)));
    // One opener at a time: a connection to a file that is being moved away would use the fresh one's side files.
    const platform::FileLock lock = lock_for_opening(path_, busy_limit_);
    if (prepare_unless_damaged(prepare_schema)) return;
    recovery_backup_ = quarantine_invalid_database(path_, clock);
    run_transaction(Access::Write, prepare_schema);
}

bool Database::prepare_unless_damaged(const Work& prepare_schema) const {
    try {
        run_transaction(Access::Write, prepare_schema);
        return true;
    } catch (const DatabaseError& error) {
        if (error.result_code != SQLITE_NOTADB && error.result_code != SQLITE_CORRUPT) throw;
        return false;
    }
}

void Database::run_transaction(Access access, const Work& work) const {
    try {
        SQLite::Database connection(path_.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                    static_cast<int>(busy_limit_ / 1ms));
        enter_wal_mode(connection, busy_limit_);
        SQLite::Transaction transaction(connection, access == Access::Write ? SQLite::TransactionBehavior::IMMEDIATE
                                                                            : SQLite::TransactionBehavior::DEFERRED);
        SqlSession session(connection);
        work(session);
        transaction.commit();
    } catch (const SQLite::Exception& error) {
        throw DatabaseError(fmt("数据库 {} 操作失败：{}", file_name(path_), error.what()), primary_code(error));
    }
}

std::optional<QString> quarantine_invalid_database(const QString& path, const Clock& clock) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    const QString target = free_quarantine_path(path, clock);
    platform::rename_without_replacing(path, target);
    for (const char* suffix : {"-wal", "-shm"}) move_side_file(path + suffix, target + suffix);
    return target;
}

}  // namespace vantelo
