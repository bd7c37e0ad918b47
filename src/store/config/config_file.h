// The configuration document on disk, with its temporary file and the backup of the last good document.
#pragma once

#include <QByteArray>
#include <QString>

#include "base/json.h"

namespace vantelo {

class ConfigFile {
public:
    explicit ConfigFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // An empty object when there is no file. Content that does not parse is replaced by the backup.
    Json read();
    // The file holds the old or the new document, whenever the program dies.
    void write(const Json& document);

private:
    QString backup_path() const { return path_ + ".bak"; }
    Json restore_backup(const QString& primary_error);
    void refresh_backup() const;

    QString path_;
    // Read or written as a sound document, which spares the next save from parsing it again.
    QByteArray known_good_;
};

}  // namespace vantelo
