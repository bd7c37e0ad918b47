#include "platform/pinned_folder.h"

#include <QDir>

#include "base/path.h"
#include "platform/files.h"

namespace vantelo::platform {
namespace {

std::optional<QStringList> relative_names(const QString& folder, const QString& path) {
    const QString prefix = folder.endsWith('/') ? folder : folder + '/';
    if (path == folder) return QStringList();
#ifdef Q_OS_WIN
    const bool below = path.startsWith(prefix, Qt::CaseInsensitive);
#else
    const bool below = path.startsWith(prefix);
#endif
    if (!below) return std::nullopt;
    QStringList names = path.mid(prefix.size()).split('/', Qt::SkipEmptyParts);
    if (names.contains("..") || names.contains(".")) return std::nullopt;
    return names;
}

QString cleaned(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

}  // namespace

// The path as written is tried first, so that a link below the folder is walked as the link it is and refused; a
// path written through another name of the folder itself is tried through its resolved parent.
std::optional<QStringList> names_below(const QString& root, const QString& path) {
    if (!QDir::isAbsolutePath(path) || !QDir::isAbsolutePath(root)) return std::nullopt;
    const QString written = cleaned(path);
    for (const QString& folder : {cleaned(root), resolve_path(root)}) {
        if (auto names = relative_names(folder, written)) return names;
    }
    const QString through_parent = join_path(resolve_path(parent_path(written)), file_name(written));
    return relative_names(resolve_path(root), cleaned(through_parent));
}

bool remove_file_within(const QString& folder, const QString& path) {
    std::optional<QStringList> names = names_below(folder, path);
    if (!names || names->isEmpty()) return false;
    const QString name = names->takeLast();
    try {
        return PinnedFolder(folder, join_path(resolve_path(folder), names->join('/'))).remove_file(name);
    } catch (const NotConfinedError&) {
        return false;
    } catch (const FileNotFoundError&) {
        return false;
    }
}

}  // namespace vantelo::platform
