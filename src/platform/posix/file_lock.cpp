#include "platform/file_lock.h"

#include <fcntl.h>

#include "platform/posix/support.h"

namespace vantelo::platform {

struct FileLock::File {
    // Unlike a classic record lock, this one belongs to the open file and not to the process.
    bool set(short type) const {
        struct flock range = {.l_type = type, .l_whence = SEEK_SET, .l_start = 0, .l_len = 1};
        return ::fcntl(descriptor.get(), F_OFD_SETLK, &range) == 0;
    }

    QString path;
    posix::Descriptor descriptor;
};

FileLock::FileLock(const QString& path) : file_(new File{path, posix::open_file(path, O_RDWR | O_CREAT)}) {}

FileLock::FileLock(FileLock&&) noexcept = default;

FileLock::~FileLock() {
    // Closing alone would leave it held by a child that another thread is just starting.
    if (file_) file_->set(F_UNLCK);
}

bool FileLock::try_lock() {
    if (file_->set(F_WRLCK)) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    posix::throw_errno("无法锁定", file_->path);
}

}  // namespace vantelo::platform
