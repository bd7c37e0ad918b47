// An exclusive lock on the first byte of a lock file. It excludes other threads as well as other processes, and the
// system frees it when its holder dies.
#pragma once

#include <QString>
#include <memory>

namespace vantelo::platform {

class FileLock {
public:
    // Opens the file, creating it when it is missing, but takes no lock yet. Throws IoError.
    explicit FileLock(const QString& path);
    FileLock(FileLock&&) noexcept;
    // Frees the lock.
    ~FileLock();

    // False while someone else holds it.
    bool try_lock();

private:
    struct File;
    std::unique_ptr<File> file_;
};

}  // namespace vantelo::platform
