// Each name is looked up in the descriptor of the folder above it, and the held folder is reached through its
// descriptor's entry in /proc, so no later swap of a folder on the way changes where a call lands.
#include "platform/pinned_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/posix/support.h"

namespace vantelo::platform {

using posix::Descriptor;

struct PinnedFolder::State {
    Descriptor folder;
    QString shown;
};

PinnedFolder::PinnedFolder(const QString& root, const QString& folder) : state_(std::make_unique<State>()) {
    const std::optional<QStringList> names = names_below(root, folder);
    if (!names) throw NotConfinedError(fmt("{} 不在 {} 内", folder, root));
    QString shown = resolve_path(root);
    Descriptor current(::open(qUtf8Printable(shown), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current) posix::throw_errno("无法打开", shown);
    for (const QString& name : *names) {
        shown = join_path(shown, name);
        Descriptor next(::openat(current.get(), qUtf8Printable(name), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next && (errno == ELOOP || errno == ENOTDIR)) throw NotConfinedError("路径中有链接或不是文件夹：" + shown);
        if (!next) posix::throw_errno("无法打开", shown);
        current = std::move(next);
    }
    state_->folder = std::move(current);
    state_->shown = shown;
}

PinnedFolder::~PinnedFolder() = default;
PinnedFolder::PinnedFolder(PinnedFolder&&) noexcept = default;
PinnedFolder& PinnedFolder::operator=(PinnedFolder&&) noexcept = default;

QString PinnedFolder::path_of(const QString& name) const {
    return fmt("/proc/self/fd/{}/{}", state_->folder.get(), name);
}

bool PinnedFolder::remove_file(const QString& name) const {
    const QByteArray entry = name.toUtf8();
    struct stat status {};
    if (::fstatat(state_->folder.get(), entry, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        posix::throw_errno("无法删除", join_path(state_->shown, name));
    }
    if (!S_ISREG(status.st_mode)) return false;
    if (::unlinkat(state_->folder.get(), entry, 0) != 0) {
        if (errno == ENOENT) return false;
        posix::throw_errno("无法删除", join_path(state_->shown, name));
    }
    return true;
}

}  // namespace vantelo::platform
