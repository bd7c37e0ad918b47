#include "base/path.h"

#include <QDir>
#include <QFileInfo>

#include "base/text.h"

namespace vantelo {
namespace {

QString without_final_separators(const QString& path) {
    const QString trimmed = trim_right(QDir::fromNativeSeparators(path), "/");
    return trimmed.isEmpty() ? path : trimmed;
}

}  // namespace

QString join_path(const QString& folder, const QString& child) {
    if (folder.isEmpty() || QDir::isAbsolutePath(child)) return child;
    if (child.isEmpty()) return folder;
    return folder.endsWith('/') ? folder + child : folder + '/' + child;
}

QString parent_path(const QString& path) {
    return QFileInfo(without_final_separators(path)).path();
}

QString file_name(const QString& path) {
    return without_final_separators(path).section('/', -1);
}

QString file_stem(const QString& path) {
    return file_name(path).chopped(file_suffix(path).size());
}

QString file_suffix(const QString& path) {
    const QString name = file_name(path);
    const int dot = name.lastIndexOf('.');
    return dot > 0 && dot < name.size() - 1 ? name.mid(dot) : QString();
}

}  // namespace vantelo
