// A folder below another, held so that a folder on the way swapped for a link meanwhile cannot lead a file call
// elsewhere: for deleting and rewriting files whose folders others may reach.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "base/error.h"

namespace vantelo::platform {

// A folder was not below the other, or could be reached only through a link.
struct NotConfinedError : IoError {
    using IoError::IoError;
};

// The names that lead from `root` down to `path`, without links on the part below `root`, or nothing when `path` does
// not lie below `root`. `path` may name `root` through a link of its own; ".." never leaves it. Never throws.
std::optional<QStringList> names_below(const QString& root, const QString& path);

class PinnedFolder {
public:
    // Walks from `root` down to `folder` one name at a time, following no link, and holds what it found: on Linux
    // the folder itself, which later calls go through; on Windows every folder on the way, which then cannot be
    // renamed or deleted. Throws NotConfinedError when `folder` is not below `root` or a link lies on the way, another
    // IoError when a folder cannot be opened.
    PinnedFolder(const QString& root, const QString& folder);
    ~PinnedFolder();
    PinnedFolder(PinnedFolder&&) noexcept;
    PinnedFolder& operator=(PinnedFolder&&) noexcept;

    // A path that reaches `name` in the held folder, for any file call of this process while the object lives.
    QString path_of(const QString& name) const;
    // Deletes the regular file `name` of the held folder. False, with nothing deleted, when it is missing, a link or
    // no regular file. Throws IoError when the system refuses.
    bool remove_file(const QString& name) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Deletes the regular file `path` when it lies below `folder` with no link on the way there. False, with nothing
// deleted, otherwise. Throws IoError when the system refuses.
bool remove_file_within(const QString& folder, const QString& path);

}  // namespace vantelo::platform
