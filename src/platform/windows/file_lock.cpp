#include "platform/file_lock.h"

#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

windows::Handle open_lock_file(const QString& path) {
    windows::Handle file(::CreateFileW(windows::native_path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) windows::throw_system_error("无法打开", path);
    return file;
}

}  // namespace

// A byte-range lock belongs to the handle, so a second handle of this same process is refused too. The offset of the
// first byte is the zero of an empty OVERLAPPED.
struct FileLock::File {
    QString path;
    windows::Handle handle;
    bool locked = false;
};

FileLock::FileLock(const QString& path) : file_(new File{path, open_lock_file(path)}) {}

FileLock::FileLock(FileLock&&) noexcept = default;

FileLock::~FileLock() {
    if (!file_ || !file_->locked) return;
    OVERLAPPED range{};
    ::UnlockFileEx(file_->handle.get(), 0, 1, 0, &range);
}

bool FileLock::try_lock() {
    if (file_->locked) return true;
    OVERLAPPED range{};
    if (::LockFileEx(file_->handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        return file_->locked = true;
    }
    const DWORD code = ::GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return false;
    windows::throw_system_error("无法锁定", file_->path, code);
}

}  // namespace vantelo::platform
