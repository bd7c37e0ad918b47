#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/path.h"
#include "platform/posix/support.h"

namespace vantelo::platform {
namespace {

using posix::Descriptor;
using posix::open_file;
using posix::throw_errno;

// Below glibc's threshold for giving a block pages of its own (128 KiB): reading 2 GB into such a block took a third
// longer, and the first read of a process always gets one, since the threshold rises only after a first free.
constexpr size_t CHUNK_SIZE = 64 * 1024;

void flush(const Descriptor& file, const QString& path) {
    if (::fsync(file.get()) != 0) throw_errno("无法写入", path);
}

// Makes a rename survive a power cut. Some file systems refuse, and the rename has happened all the same.
void flush_folder_of(const QString& path) {
    const Descriptor folder(::open(qUtf8Printable(parent_path(path)), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
}

std::optional<struct statx> status_of(int folder, const QByteArray& path) {
    struct statx status {};
    if (::statx(folder, path.constData(), AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_MTIME | STATX_BTIME, &status) !=
        0) {
        return {};
    }
    return status;
}

FileTimes times_of(const struct statx& status) {
    const auto msecs = [](const statx_timestamp& time) {
        return static_cast<qint64>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
    };
    const qint64 modified = msecs(status.stx_mtime);
    const bool has_birth = (status.stx_mask & STATX_BTIME) != 0 && status.stx_btime.tv_sec != 0;
    return {.created = has_birth ? msecs(status.stx_btime) : modified, .modified = modified};
}

}  // namespace

// Asks the file system itself: the table of mounts may lack the root, as it does inside a chroot.
qint64 detail::free_bytes_in_folder(const QString& folder) {
    struct statvfs disk {};
    if (::statvfs(qUtf8Printable(folder), &disk) != 0) return -1;
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

QStringList detail::system_folders() {
    return {"/bin",     "/boot",    "/dev",       "/etc",       "/lib", "/lib32",  "/lib64", "/opt",
            "/proc",    "/root",    "/run",       "/sbin",      "/srv", "/sys",    "/tmp",   "/usr",
            "/usr/bin", "/usr/lib", "/usr/local", "/usr/share", "/var", "/var/tmp"};
}

std::optional<FileTimes> file_times(const QString& path) {
    const std::optional<struct statx> status = status_of(AT_FDCWD, path.toUtf8());
    if (!status) return {};
    return times_of(*status);
}

std::vector<FolderFile> folder_files(const QString& folder) {
    std::vector<FolderFile> files;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(qUtf8Printable(folder)), ::closedir);
    if (!listing) return files;
    while (const dirent* entry = ::readdir(listing.get())) {
        // Links are followed, as for file_times.
        const std::optional<struct statx> status = status_of(::dirfd(listing.get()), entry->d_name);
        if (status && S_ISREG(status->stx_mode)) files.push_back({QString::fromUtf8(entry->d_name), times_of(*status)});
    }
    return files;
}

void read_file_in_chunks(const QString& path, const std::function<void(const char*, size_t)>& consume) {
    const Descriptor file = open_file(path, O_RDONLY);
    const auto buffer = std::make_unique_for_overwrite<char[]>(CHUNK_SIZE);
    while (const ssize_t count = TEMP_FAILURE_RETRY(::read(file.get(), buffer.get(), CHUNK_SIZE))) {
        if (count < 0) throw_errno("无法读取", path);
        consume(buffer.get(), count);
    }
}

void write_file(const QString& path, const QByteArray& content) {
    const Descriptor file = open_file(path, O_WRONLY | O_CREAT | O_TRUNC);
    posix::write_all(file, content, path);
    flush(file, path);
}

// Logs are what is appended to, and they are for the user alone.
void append_to_file(const QString& path, const QByteArray& content) {
    posix::write_all(open_file(path, O_WRONLY | O_CREAT | O_APPEND, 0600), content, path);
}

void append_to_file_durably(const QString& path, const QByteArray& content) {
    const bool created = ::access(qUtf8Printable(path), F_OK) != 0;
    const Descriptor file = open_file(path, O_WRONLY | O_CREAT | O_APPEND);
    posix::write_all(file, content, path);
    flush(file, path);
    if (created) flush_folder_of(path);
}

void replace_file(const QString& source, const QString& target) {
    const Descriptor file = open_file(source, O_RDONLY);
    if (struct stat old{}; ::stat(qUtf8Printable(target), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(file.get(), old.st_mode & 0777);
    }
    flush(file, source);
    if (::rename(qUtf8Printable(source), qUtf8Printable(target)) != 0) throw_errno("无法替换", target);
    flush_folder_of(target);
}

void rename_without_replacing(const QString& source, const QString& target) {
    const QByteArray from = source.toUtf8();
    const QByteArray to = target.toUtf8();
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) {
        // Network file systems lack the flag; a hard link refuses an existing name just as well.
        if (errno != EINVAL || ::link(from, to) != 0) throw_errno("无法重命名为", target);
        ::unlink(from);
    }
    flush_folder_of(target);
}

void copy_file(const QString& source, const QString& target) {
    struct stat original {};
    if (::stat(qUtf8Printable(source), &original) != 0) throw_errno("无法复制", source);
    if (!S_ISREG(original.st_mode) || path_key(source) == path_key(target)) throw_errno("无法复制", source, EINVAL);

    const Descriptor copy = open_file(target, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    read_file_in_chunks(source, [&](const char* data, size_t size) {
        posix::write_all(copy, QByteArray::fromRawData(data, static_cast<int>(size)), target);
    });
    const timespec times[] = {original.st_atim, original.st_mtim};
    ::fchmod(copy.get(), original.st_mode & 0777);
    ::futimens(copy.get(), times);
}

void make_directories(const QString& path) {
    std::error_code error;
    std::filesystem::create_directories(path.toStdString(), error);
    if (error) throw_errno("无法创建目录", path, error.value());
}

void restrict_to_owner(const QString& path) {
    struct stat status {};
    if (::lstat(qUtf8Printable(path), &status) != 0 || S_ISLNK(status.st_mode)) return;
    // The owner's own rights stay as they are: the update program in "assets" must still run.
    constexpr mode_t OWNER = 0700;
    if ((status.st_mode & 07777 & ~OWNER) != 0) ::chmod(qUtf8Printable(path), status.st_mode & OWNER);
}

void remove_file(const QString& path) {
    if (::unlink(qUtf8Printable(path)) != 0 && errno != ENOENT) throw_errno("无法删除", path);
}

QString path_key(const QString& path) {
    return resolve_path(path);
}

}  // namespace vantelo::platform
