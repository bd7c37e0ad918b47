#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

std::optional<QString> TempDir::write_unreadable(const QString& relative) const {
    const auto unreadable = [](const QString& file) {
        QFile probe(file);
        char first = 0;
        return QFileInfo(file).isFile() && QFileInfo(file).size() > 0 &&
               (!probe.open(QIODevice::ReadOnly) || probe.read(&first, 1) != 1);
    };
    const QString file = write(relative, "video");
    if (QFile::setPermissions(file, {}) && unreadable(file)) return file;
#ifndef Q_OS_WIN
    for (const QString attribute :
         {"/sys/bus/platform/drivers_probe", "/sys/bus/pci/drivers_probe", "/sys/bus/cpu/drivers_probe"}) {
        platform::remove_file(file);
        if (QFile::link(attribute, file) && unreadable(file)) return file;
    }
#endif
    platform::remove_file(file);
    return {};
}

QByteArray TempDir::read(const QString& relative) const {
    return platform::read_file(path(relative));
}

QStringList TempDir::list(const QString& relative) const {
    return QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace vantelo::test
