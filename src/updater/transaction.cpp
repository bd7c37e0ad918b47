#include "updater/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>

#include "updater/manifest.h"
#include "updater/os.h"
#include "updater/report.h"

namespace vantelo::updater {
namespace {

// The folder is named by the second. An earlier failed run may have left the same name, and its backups may be all
// that is left of a file that it could not restore; Windows would also refuse to copy over a read-only one.
QString unused_backup_dir(const QString& install_dir) {
    const QString named = install_dir + "/.tmb/" + QString::number(QDateTime::currentSecsSinceEpoch());
    QString folder = named;
    for (int number = 2; QFileInfo::exists(folder); ++number) folder = named + '-' + QString::number(number);
    return folder;
}

}  // namespace

FileTransaction::FileTransaction(QString install_dir, Milliseconds retry_time)
    : install_dir_(std::move(install_dir)), backup_dir_(unused_backup_dir(install_dir_)), retry_time_(retry_time) {}

void FileTransaction::replace(const QString& relative, const QString& source) {
    const QString path = target(relative);
    touch(relative);
    make_folders_above(path);
    if (QFileInfo(path).isFile()) QFile::setPermissions(source, mode_of(path));
    replace_with_retry(source, path, retry_time_);
}

void FileTransaction::remove(const QString& relative) {
    if (!QFileInfo(target(relative)).isFile()) return;
    touch(relative);
    remove_file(target(relative));
}

QStringList FileTransaction::roll_back() {
    QStringList unrestored;
    for (auto file = touched_.rbegin(); file != touched_.rend(); ++file) {
        try {
            restore(*file);
        } catch (const SystemError&) {
            unrestored.prepend(shown(file->relative));
        }
    }
    for (const QString& folder : created_folders_) QDir().rmdir(folder);
    return unrestored;
}

void FileTransaction::touch(const QString& relative) {
    // A second backup of one path would be a copy of the new file.
    const QString key = os::path_case() == Qt::CaseSensitive ? relative : relative.toLower();
    if (touched_keys_.contains(key)) return;
    const bool existed = QFileInfo(target(relative)).isFile();
    if (existed) copy_file(target(relative), backup(relative));
    touched_keys_.insert(key);
    touched_.push_back({relative, existed});
}

void FileTransaction::make_folders_above(const QString& path) {
    const QString folder = QFileInfo(path).path();
    if (QFileInfo::exists(folder)) return;
    make_folders_above(folder);
    make_folder(folder);
    created_folders_.prepend(folder);
}

void FileTransaction::restore(const Touched& file) const {
    const QString path = target(file.relative);
    if (!file.existed) {
        if (QFileInfo(path).isFile()) remove_file(path);
        return;
    }
    // The file that could not be replaced is still the original, and probably still locked.
    if (QFileInfo(path).isFile() && sha256_file(path) == sha256_file(backup(file.relative))) return;
    const QString copy = path + ".restore.tmp";
    const auto remove_copy = qScopeGuard([&] { QFile::remove(copy); });
    copy_file(backup(file.relative), copy);
    replace_with_retry(copy, path, retry_time_);
}

}  // namespace vantelo::updater
