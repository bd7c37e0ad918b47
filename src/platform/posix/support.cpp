#include "platform/posix/support.h"

#include <fcntl.h>
#include <climits>
#include <system_error>

#include "base/error.h"
#include "base/text.h"

namespace vantelo::platform::posix {
namespace {

QString reason(int code) {
    switch (code) {
        case EEXIST:
        case ENOTEMPTY:
            return "目标已存在";
        case ENOENT:
            return "文件或目录不存在";
        case EACCES:
        case EPERM:
        case EROFS:
            return "没有访问权限";
        case ENOSPC:
            return "磁盘空间不足";
        default:
            return QString::fromStdString(std::generic_category().message(code));
    }
}

}  // namespace

void throw_errno(const char* action, const QString& subject, int code) {
    const QString message = fmt("{} {}：{}", action, subject, reason(code));
    if (code == EEXIST || code == ENOTEMPTY) throw FileExistsError(message);
    if (code == ENOENT) throw FileNotFoundError(message);
    if (code == EACCES || code == EPERM || code == EROFS) throw AccessDeniedError(message);
    throw IoError(message);
}

Descriptor open_file(const QString& path, int flags, mode_t mode) {
    Descriptor file(::open(qUtf8Printable(path), flags | O_CLOEXEC, mode));
    if (!file) throw_errno("无法打开", path);
    return file;
}

void write_all(const Descriptor& file, const QByteArray& bytes, const QString& path) {
    for (ssize_t done = 0; done < bytes.size();) {
        const ssize_t count = TEMP_FAILURE_RETRY(::write(file.get(), bytes.constData() + done, bytes.size() - done));
        if (count < 0) throw_errno("无法写入", path);
        done += count;
    }
}

QByteArray read_proc(const QString& entry) {
    const Descriptor file(::open(qUtf8Printable("/proc/" + entry), O_RDONLY | O_CLOEXEC));
    QByteArray content;
    char buffer[4096];
    for (ssize_t count; file && (count = TEMP_FAILURE_RETRY(::read(file.get(), buffer, sizeof buffer))) > 0;) {
        content.append(buffer, static_cast<int>(count));
    }
    return content;
}

QString read_proc_link(const QString& entry) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(qUtf8Printable("/proc/" + entry), buffer, sizeof buffer);
    const QString target = QString::fromUtf8(buffer, static_cast<int>(std::max<ssize_t>(length, 0)));
    // The kernel marks a file that was replaced while in use, as an update does to the program.
    const QString replaced = " (deleted)";
    return target.endsWith(replaced) ? target.chopped(replaced.size()) : target;
}

QStringList split_arguments(const QByteArray& command_line) {
    QStringList arguments;
    for (const QByteArray& argument : command_line.split('\0')) arguments.append(QString::fromUtf8(argument));
    if (arguments.last().isEmpty()) arguments.removeLast();
    return arguments;
}

}  // namespace vantelo::platform::posix
