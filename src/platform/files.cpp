#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/error.h"
#include "base/path.h"
#include "base/random.h"

namespace vantelo::platform {
namespace {

// A QByteArray ends at 2 GB.
constexpr size_t MAX_WHOLE_FILE = size_t{1} << 30;

}  // namespace

QByteArray read_file(const QString& path) {
    QByteArray content;
    read_file_in_chunks(path, [&](const char* data, size_t size) {
        if (content.size() + size > MAX_WHOLE_FILE) throw IoError("文件过大，无法读取：" + path);
        content.append(data, static_cast<int>(size));
    });
    return content;
}

void write_file_atomically(const QString& path, const QByteArray& content) {
    const QString temporary = join_path(parent_path(path), "." + random_hex_id() + ".tmp");
    try {
        write_file(temporary, content);
        replace_file(temporary, path);
    } catch (const IoError&) {
        QFile::remove(temporary);
        throw;
    }
}

QDateTime creation_time(const QString& path) {
    const std::optional<FileTimes> times = file_times(path);
    if (!times) throw FileNotFoundError("文件不存在：" + path);
    return QDateTime::fromMSecsSinceEpoch(times->created);
}

qint64 free_space(const QString& path) {
    QString existing = resolve_path(path);
    while (!QFileInfo::exists(existing) && parent_path(existing) != existing) existing = parent_path(existing);
    const qint64 bytes = detail::free_bytes_in_folder(existing);
    if (bytes < 0) throw IoError("无法读取磁盘剩余空间：" + path);
    return bytes;
}

QString resolve_path(const QString& path) {
    QString written = QDir::fromNativeSeparators(path);
    if (written == "~" || written.startsWith("~/")) written.replace(0, 1, QDir::homePath());
    const QString absolute = QDir::isAbsolutePath(written) ? written : join_path(QDir::currentPath(), written);

    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    const QString parent = parent_path(absolute);
    if (parent.size() >= absolute.size() || !QDir::isAbsolutePath(parent)) return QDir::cleanPath(absolute);
    return QDir::cleanPath(join_path(resolve_path(parent), file_name(absolute)));
}

bool is_system_folder(const QString& path) {
    const QString key = path_key(path);
    if (parent_path(key) == key || key == path_key(QDir::homePath()) || key == path_key(parent_path(QDir::homePath())))
        return true;
    return std::ranges::any_of(detail::system_folders(),
                               [&](const QString& folder) { return path_key(folder) == key; });
}

bool is_within(const QString& path, const QString& folder) {
    const QString root = path_key(folder);
    return (path_key(path) + '/').startsWith(root.endsWith('/') ? root : root + '/');
}

}  // namespace vantelo::platform
