#include "pages/import/import_files.h"

#include <QDir>
#include <QTemporaryDir>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "store/data_root.h"
#include "store/records/database.h"

namespace vantelo::pages {
namespace {

// Deeper than any profile that Chrome writes; a tree that goes on is a loop of the file system.
constexpr int MAX_DEPTH = 48;

void require_depth(int depth, const QString& folder) {
    if (depth > MAX_DEPTH) throw RuntimeError("账号目录层级过深，可能含有循环链接，已停止迁移：" + folder);
}

// Without Chrome's caches, locks and half-written files, and without links: one could lead to a file of someone
// else, or back up the tree without end.
QFileInfoList entries_worth_copying(const QString& folder) {
    const QDir directory(folder);
    if (!directory.isReadable()) throw AccessDeniedError("无法读取目录：" + folder);
    QFileInfoList entries = directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const auto unwanted = [](const QFileInfo& entry) {
        const QString name = entry.fileName();
        return entry.isSymLink() || entry.isJunction() || LOCK_FILE_NAMES.contains(name) ||
               VOLATILE_PROFILE_DIRECTORY_NAMES.contains(name, Qt::CaseInsensitive) || name.endsWith(".lock") ||
               name.endsWith(".tmp");
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), unwanted), entries.end());
    return entries;
}

void copy_profile_tree(const QString& source, const QString& target, int depth = 0) {
    require_depth(depth, source);
    platform::make_directories(target);
    for (const QFileInfo& entry : entries_worth_copying(source)) {
        const QString place = join_path(target, entry.fileName());
        if (entry.isDir()) {
            copy_profile_tree(entry.filePath(), place, depth + 1);
        } else {
            platform::copy_file(entry.filePath(), place);
        }
    }
}

qint64 tree_size(const QString& path, int depth) {
    require_depth(depth, path);
    const QFileInfo place(path);
    if (!place.isDir()) return place.size();
    qint64 size = 0;
    for (const QFileInfo& entry : entries_worth_copying(path)) size += tree_size(entry.filePath(), depth + 1);
    return size;
}

QString unique_destination(const QString& folder, const QString& label) {
    static const auto FORBIDDEN = regex(R"([<>:"/\\|?*\x00-\x1f])");
    const QString name = first_non_empty({trim(trim(label).replace(FORBIDDEN, "_"), " ."), "账号"});
    for (int number = 1; number <= 9999; ++number) {
        const QString path = join_path(folder, number == 1 ? name : fmt("{}_{}", name, number));
        if (!QFileInfo::exists(path)) return path;
    }
    throw RuntimeError("无法为账号创建唯一数据目录：" + label);
}

// Beside the final place, and removed with the object.
struct Scratch : QTemporaryDir {
    explicit Scratch(const QString& folder) : QTemporaryDir(join_path(folder, ".migrating-XXXXXXXX")) {
        if (!isValid()) throw IoError(fmt("无法写入 {}：{}", folder, errorString()));
    }
};

// One self-contained file: closing the last connection moves the log into it. Nothing when it is no database.
std::optional<Database> private_copy(const QString& source, const Scratch& scratch) {
    const QString copy = scratch.filePath(file_name(source));
    platform::copy_file(source, copy);
    if (QFileInfo::exists(source + "-wal")) platform::copy_file(source + "-wal", copy + "-wal");
    Database database(copy, [](SqlSession& sql) { sql.select_integer("SELECT COUNT(*) FROM sqlite_master"); });
    return database.recovery_backup() ? std::nullopt : std::optional(database);
}

bool has_rows(const Database& database) {
    return database.read([](SqlSession& sql) {
        const auto tables =
            sql.select([](const SqlRow& row) { return row.text("name"); },
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        return std::ranges::any_of(tables, [&](QString table) {
            return sql.select_integer(fmt("SELECT EXISTS (SELECT 1 FROM \"{}\")", table.replace('"', "\"\""))) != 0;
        });
    });
}

// Puts back what the file holds now, or removes it when there is none.
std::function<void()> restorer_of(const QString& path) {
    if (!QFileInfo::exists(path)) return [path] { platform::remove_file(path); };
    return [path, content = platform::read_file(path)] { platform::write_file_atomically(path, content); };
}

}  // namespace

qint64 copy_size(const QString& path) {
    return tree_size(path, 0);
}

ImportFiles::~ImportFiles() {
    for (auto step = undo_.rbegin(); step != undo_.rend(); ++step) {
        try {
            (*step)();
        } catch (const Error&) {
            // The other steps are still worth taking, and the failure that caused them is on its way.
        }
    }
}

QString ImportFiles::copy_profile(const QString& source, const QString& profiles_dir, const QString& label) {
    const QString destination = unique_destination(profiles_dir, label);
    const Scratch scratch(profiles_dir);
    copy_profile_tree(source, scratch.path());
    platform::rename_without_replacing(scratch.path(), destination);
    undo_.push_back([destination] { QDir(destination).removeRecursively(); });
    return destination;
}

void ImportFiles::copy_file(const QString& source, const QString& target) {
    const Scratch scratch(parent_path(target));
    platform::copy_file(source, scratch.filePath("copy"));
    platform::rename_without_replacing(scratch.filePath("copy"), target);
    undo_.push_back([target] { platform::remove_file(target); });
}

void ImportFiles::write_file(const QString& target, const QByteArray& content) {
    undo_.push_back(restorer_of(target));
    platform::write_file_atomically(target, content);
}

bool ImportFiles::copy_database(const QString& source, const QString& target,
                                const std::function<void(const QString&)>& adapt) {
    if (QFileInfo::exists(target) && has_rows(Database(target, [](SqlSession&) {}))) return false;
    const Scratch scratch(parent_path(target));
    const auto copy = private_copy(source, scratch);
    if (!copy) return false;
    adapt(copy->path());

    // A log of the old file would be replayed into the new one.
    if (QFileInfo(target + "-wal").size() > 0)
        throw RuntimeError(fmt("数据库 {} 正在使用，请稍后重试。", file_name(target)));
    undo_.push_back(restorer_of(target));
    platform::replace_file(copy->path(), target);
    return true;
}

bool database_has_rows(const QString& path, const QString& scratch_dir) {
    const Scratch scratch(scratch_dir);
    const auto copy = private_copy(path, scratch);
    // A damaged file may still hold something.
    return !copy || has_rows(*copy);
}

}  // namespace vantelo::pages
