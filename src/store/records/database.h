// An SQLite file that several threads and processes use at once, each operation on a connection of its own.
#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/clock.h"
#include "base/error.h"

namespace vantelo {

// Whatever SQLite reports: a busy or full disk, a damaged file, a broken constraint.
struct DatabaseError : RuntimeError {
    DatabaseError(const QString& message, int code) : RuntimeError(message), result_code(code) {}
    // The primary result code, such as SQLITE_BUSY.
    int result_code;
};

// The row at which a query stands.
class SqlRow {
public:
    explicit SqlRow(const SQLite::Statement& statement) : statement_(statement) {}

    QString text(const char* column) const;
    qint64 integer(const char* column) const;
    double real(const char* column) const;

private:
    const SQLite::Statement& statement_;
};

// Runs statements inside one transaction. Values are always bound, one to each "?".
class SqlSession {
public:
    explicit SqlSession(SQLite::Database& connection) : connection_(connection) {}

    // Several statements without values, such as a schema.
    void run_script(const QString& sql);
    // For upgrades; `definition` is the type with its constraints. All three are constants, never outside text.
    void add_column_if_missing(const QString& table, const QString& column, const QString& definition);

    // Returns the number of rows changed.
    int execute(const QString& sql, const auto&... values) { return prepare(sql, values...).exec(); }
    qint64 last_insert_id() const { return connection_.getLastInsertRowid(); }

    // What `convert` makes of each SqlRow.
    template <typename Convert>
    auto select(Convert convert, const QString& sql, const auto&... values) {
        std::vector<std::invoke_result_t<Convert, const SqlRow&>> results;
        for (auto query = prepare(sql, values...); query.executeStep();) results.push_back(convert(SqlRow(query)));
        return results;
    }
    // The first column of the first row; 0 without one.
    qint64 select_integer(const QString& sql, const auto&... values) {
        auto query = prepare(sql, values...);
        return query.executeStep() ? query.getColumn(0).getInt64() : 0;
    }

private:
    SQLite::Statement prepare(const QString& sql, const auto&... values) {
        SQLite::Statement statement(connection_, sql.toStdString());
        [[maybe_unused]] int position = 0;
        (statement.bind(++position, bindable(values)), ...);
        return statement;
    }
    static std::string bindable(const QString& text) { return text.toStdString(); }
    static int64_t bindable(std::integral auto number) { return number; }
    static double bindable(double number) { return number; }

    SQLite::Database& connection_;
};

// Any thread may call. Everything throws DatabaseError, and a transaction that throws is rolled back.
class Database {
public:
    using Work = std::function<void(SqlSession&)>;
    static constexpr Seconds BUSY_LIMIT = 20s;

    // Creates the folder and the file, and runs `prepare_schema` as one write. A file that is damaged or no database
    // is quarantined and made anew; any other failure, such as a lock or a full disk, leaves it alone.
    Database(QString path, const Work& prepare_schema, const Clock& clock = system_clock(),
             Seconds busy_limit = BUSY_LIMIT);

    const QString& path() const { return path_; }
    // Where construction moved the damaged file.
    const std::optional<QString>& recovery_backup() const { return recovery_backup_; }

    // Both return what `work` returns. A write takes the write lock before its first statement.
    auto read(auto work) const { return transact(Access::Read, work); }
    auto write(auto work) const { return transact(Access::Write, work); }

private:
    enum class Access { Read, Write };

    template <typename Function, typename Result = std::invoke_result_t<Function&, SqlSession&>>
    Result transact(Access access, Function& work) const {
        if constexpr (std::is_void_v<Result>) {
            run_transaction(access, work);
        } else {
            std::optional<Result> result;
            run_transaction(access, [&](SqlSession& session) { result.emplace(work(session)); });
            return std::move(*result);
        }
    }
    void run_transaction(Access access, const Work& work) const;
    bool prepare_unless_damaged(const Work& prepare_schema) const;

    QString path_;
    Seconds busy_limit_;
    std::optional<QString> recovery_backup_;
};

// Moves the file and its side files to "{name}.invalid-{stamp}.bak"; nothing when there is no file. Throws IoError.
std::optional<QString> quarantine_invalid_database(const QString& path, const Clock& clock = system_clock());

}  // namespace vantelo
