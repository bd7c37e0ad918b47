// Every folder on the way is opened by itself, refused when it is a link (a reparse point), and held without the
// right to share deletion: while the handles live nobody can rename or delete those folders, so a name below them
// leads where the walk went. A deletion goes through a handle of the file itself.
#include "platform/pinned_folder.h"

#include <vector>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/windows/support.h"

namespace vantelo::platform {

using windows::Handle;
using windows::native_path;

namespace {

constexpr DWORD SHARE_ALL_BUT_DELETE = FILE_SHARE_READ | FILE_SHARE_WRITE;

Handle open_entry(const QString& path, DWORD access, DWORD flags) {
    return Handle(::CreateFileW(native_path(path).c_str(), access, SHARE_ALL_BUT_DELETE, nullptr, OPEN_EXISTING,
                                flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

std::optional<BY_HANDLE_FILE_INFORMATION> information_of(const Handle& entry) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(entry.get(), &information)) return std::nullopt;
    return information;
}

bool is_link(const BY_HANDLE_FILE_INFORMATION& information) {
    return (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

struct PinnedFolder::State {
    std::vector<Handle> chain;
    QString folder;
};

PinnedFolder::PinnedFolder(const QString& root, const QString& folder) : state_(std::make_unique<State>()) {
    const std::optional<QStringList> names = names_below(root, folder);
    if (!names) throw NotConfinedError(fmt("{} 不在 {} 内", folder, root));
    QString path = resolve_path(root);
    for (int depth = -1; depth < names->size(); ++depth) {
        if (depth >= 0) path = join_path(path, names->at(depth));
        Handle entry = open_entry(path, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
        if (!entry) windows::throw_system_error("无法打开", path);
        const auto information = information_of(entry);
        if (!information) windows::throw_system_error("无法打开", path);
        // The root itself may be a link that the operator chose; below it none is followed.
        if ((depth >= 0 && is_link(*information)) || !(information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            throw NotConfinedError("路径中有链接或不是文件夹：" + path);
        state_->chain.push_back(std::move(entry));
    }
    state_->folder = path;
}

PinnedFolder::~PinnedFolder() = default;
PinnedFolder::PinnedFolder(PinnedFolder&&) noexcept = default;
PinnedFolder& PinnedFolder::operator=(PinnedFolder&&) noexcept = default;

QString PinnedFolder::path_of(const QString& name) const {
    return join_path(state_->folder, name);
}

bool PinnedFolder::remove_file(const QString& name) const {
    const QString path = path_of(name);
    const Handle file = open_entry(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0);
    if (!file) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
        windows::throw_system_error("无法删除", path, code);
    }
    const auto information = information_of(file);
    if (!information) windows::throw_system_error("无法删除", path);
    if (is_link(*information) || (information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // A read-only file refuses to be deleted until the attribute is gone.
    if (information->dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};
        const DWORD kept = information->dwFileAttributes & ~FILE_ATTRIBUTE_READONLY;
        basic.FileAttributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
    }
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    if (!::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition))
        windows::throw_system_error("无法删除", path);
    return true;
}

}  // namespace vantelo::platform
