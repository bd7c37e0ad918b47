// A folder that lives as long as the object. Its path holds a blank and Chinese, as operators' paths do.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace vantelo::test {

class TempDir {
public:
    TempDir();

    QString path(const QString& relative = {}) const;
    // Creates the folders above the file too, and returns its path.
    QString write(const QString& relative, const QByteArray& content) const;
    QByteArray read(const QString& relative) const;
    // A file of some size there that this process cannot read, with its path; nothing where none can be made. A file
    // without read permission stops only a process without the right to override it, and tests often run as root:
    // for them it is a link to a write-only attribute of the kernel, which nobody can open for reading.
    std::optional<QString> write_unreadable(const QString& relative) const;
    // The sorted names in a folder, hidden ones included.
    QStringList list(const QString& relative = {}) const;

private:
    QTemporaryDir folder_;
};

}  // namespace vantelo::test
