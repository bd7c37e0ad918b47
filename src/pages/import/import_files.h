// Puts the files of an import in their places, each in one step, and takes them all back unless it is committed.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

namespace vantelo::pages {

// What a copy of a file, or of a profile without its caches, takes.
qint64 copy_size(const QString& path);

// Everything throws Error.
class ImportFiles {
public:
    ImportFiles() = default;
    ImportFiles(const ImportFiles&) = delete;
    ~ImportFiles();

    // Returns the new folder, which is named after `label`.
    QString copy_profile(const QString& source, const QString& profiles_dir, const QString& label);
    // `target` must not exist.
    void copy_file(const QString& source, const QString& target);
    void write_file(const QString& target, const QByteArray& content);

    // Copies the database with what is still in its log, lets `adapt` work on the copy, and installs that in the place
    // of a target without rows. False when the target has rows or the copy is unusable. The source is never opened.
    bool copy_database(const QString& source, const QString& target,
                       const std::function<void(const QString& copy)>& adapt);

    void commit() { undo_.clear(); }

private:
    std::vector<std::function<void()>> undo_;
};

// Whether any table of the database has a row. It works on a copy.
bool database_has_rows(const QString& path, const QString& scratch_dir);

}  // namespace vantelo::pages
