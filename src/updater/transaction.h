// Changes the files of the installation so that every change can be taken back. Each file is at all times wholly old
// or wholly new, and its original is in the backup folder before it is touched.
#pragma once

#include <QSet>
#include <QStringList>
#include <vector>

#include "updater/files.h"

namespace vantelo::updater {

// Paths are relative to the installation.
class FileTransaction {
public:
    FileTransaction(QString install_dir, Milliseconds retry_time);

    // Under ".tmb". It stays after a failure.
    const QString& backup_dir() const { return backup_dir_; }

    // Moves `source` into place; a file that it replaces passes on its mode. Both throw SystemError.
    void replace(const QString& relative, const QString& source);
    void remove(const QString& relative);

    // Returns the files that could not be put back.
    QStringList roll_back();

private:
    struct Touched {
        QString relative;
        bool existed;
    };

    QString target(const QString& relative) const { return install_dir_ + '/' + relative; }
    QString backup(const QString& relative) const { return backup_dir_ + '/' + relative; }
    void touch(const QString& relative);
    void make_folders_above(const QString& path);
    void restore(const Touched& file) const;

    QString install_dir_;
    QString backup_dir_;
    Milliseconds retry_time_;
    std::vector<Touched> touched_;
    QSet<QString> touched_keys_;
    // The deepest first.
    QStringList created_folders_;
};

}  // namespace vantelo::updater
