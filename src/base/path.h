// Taking paths apart and joining them, without touching the disk. Paths are QStrings with "/" between their parts.
#pragma once

#include <QString>

namespace vantelo {

// An absolute `child` replaces `folder`.
QString join_path(const QString& folder, const QString& child);

template <typename... Rest>
QString join_path(const QString& folder, const QString& child, const QString& next, const Rest&... rest) {
    return join_path(join_path(folder, child), next, rest...);
}

// For "a/b.tar.gz": "a", "b.tar.gz", "b.tar" and ".gz". A name such as ".hidden" has no suffix.
QString parent_path(const QString& path);
QString file_name(const QString& path);
QString file_stem(const QString& path);
QString file_suffix(const QString& path);

}  // namespace vantelo
