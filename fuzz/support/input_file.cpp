#include "support/input_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

namespace vantelo::fuzz {

const QString& scratch_folder() {
    static QTemporaryDir folder(QDir::temp().filePath("vantelo-fuzz-XXXXXX"));
    static const QString path = folder.path();
    if (!folder.isValid()) std::abort();
    return path;
}

QString write_input(const QString& name, const uint8_t* data, size_t size) {
    const QString path = QDir(scratch_folder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    return path;
}

void clear_scratch(const QStringList& keep) {
    QDir folder(scratch_folder());
    const auto entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (keep.contains(entry.fileName())) continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

}  // namespace vantelo::fuzz
