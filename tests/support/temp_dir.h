// A folder that lives as long as the object. Its path holds a blank and Chinese, as operators' paths do.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace vantelo::test {

class TempDir {
public:
    TempDir();

    QString path(const QString& relative = {}) const;
    // Creates the folders above the file too, and returns its path.
    QString write(const QString& relative, const QByteArray& content) const;
    QByteArray read(const QString& relative) const;
    // The sorted names in a folder, hidden ones included.
    QStringList list(const QString& relative = {}) const;

private:
    QTemporaryDir folder_;
};

}  // namespace vantelo::test
