#include "support/temp_dir.h"

#include <QDir>

#include "base/error.h"
#include "base/path.h"
#include "platform/files.h"

namespace vantelo::test {

TempDir::TempDir() : folder_(join_path(platform::resolve_path(QDir::tempPath()), "vantelo 测试-XXXXXX")) {
    if (!folder_.isValid()) throw IoError(folder_.errorString());
}

QString TempDir::path(const QString& relative) const {
    return join_path(folder_.path(), relative);
}

QString TempDir::write(const QString& relative, const QByteArray& content) const {
    const QString file = path(relative);
    platform::make_directories(parent_path(file));
    platform::remove_file(file);
    platform::append_to_file(file, content);
    return file;
}

QByteArray TempDir::read(const QString& relative) const {
    return platform::read_file(path(relative));
}

QStringList TempDir::list(const QString& relative) const {
    return QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace vantelo::test
