// What the POSIX sources share: descriptors, errno as an exception, and reading /proc.
#pragma once

#include <unistd.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <utility>

namespace vantelo::platform::posix {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() { close(); }

    void close() {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Throws the kind of IoError that fits `code`, reading "{action} {subject}：{reason}".
[[noreturn]] void throw_errno(const char* action, const QString& subject, int code = errno);

// Never inherited by a child. Throws IoError.
Descriptor open_file(const QString& path, int flags, mode_t mode = 0666);
void write_all(const Descriptor& file, const QByteArray& bytes, const QString& path);

// Empty when the entry is gone or unreadable.
QByteArray read_proc(const QString& entry);
QString read_proc_link(const QString& entry);
// The NUL-separated texts of a "cmdline" entry.
QStringList split_arguments(const QByteArray& command_line);

}  // namespace vantelo::platform::posix
