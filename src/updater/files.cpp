#include "updater/files.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <thread>

#include "updater/os.h"
#include "updater/report.h"

namespace vantelo::updater {
namespace {

// The system's text follows in brackets; Qt gives a full disk a kind of its own.
[[noreturn]] void fail(const QFile& file, const QString& action) {
    const QString reason = file.error() == QFile::ResourceError ? "磁盘空间或系统资源不足，" + action : action;
    throw SystemError(reason + "：" + file.fileName() + "（" + file.errorString() + "）");
}

}  // namespace

InputFile::InputFile(const QString& path) : QFile(path) {
    if (!open(ReadOnly)) fail(*this, exists() ? "无法打开文件" : "文件不存在");
}

OutputFile::OutputFile(const QString& path) : file_(path) {
    make_folder(QFileInfo(path).path());
    remove_file(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) fail(file_, "无法创建文件");
}

OutputFile::~OutputFile() {
    if (file_.isOpen()) file_.remove();
}

void OutputFile::write(const char* data, qint64 size) {
    if (file_.write(data, size) != size) fail(file_, "无法写入文件");
}

void OutputFile::finish() {
    if (!file_.flush()) fail(file_, "无法写入文件");
    file_.close();
}

void read_in_pieces(QFile& file, const std::function<void(const char*, qint64)>& consume) {
    QByteArray piece(PIECE_SIZE, Qt::Uninitialized);
    while (const qint64 size = file.read(piece.data(), piece.size())) {
        if (size < 0) fail(file, "无法读取文件");
        consume(piece.constData(), size);
    }
}

QByteArray read_file(const QString& path) {
    InputFile file(path);
    const QByteArray content = file.readAll();
    if (file.error() != QFile::NoError) fail(file, "无法读取文件");
    return content;
}

void write_file(const QString& path, const QByteArray& content) {
    OutputFile output(path);
    output.write(content.constData(), content.size());
    output.finish();
}

void copy_file(const QString& source, const QString& target) {
    InputFile input(source);
    OutputFile output(target);
    read_in_pieces(input, [&](const char* data, qint64 size) { output.write(data, size); });
    os::flush_to_disk(output.file());
    output.file().setFileTime(input.fileTime(QFile::FileModificationTime), QFile::FileModificationTime);
    output.finish();
    QFile::setPermissions(target, mode_of(source));
}

QFile::Permissions mode_of(const QString& path) {
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

void remove_file(const QString& path) {
    QFile file(path);
    if (file.exists() && !file.remove()) fail(file, "无法删除文件");
}

void make_folder(const QString& path) {
    if (!QDir().mkpath(path)) throw SystemError("无法创建文件夹：" + path);
}

QString sha256_file(const QString& path) {
    InputFile file(path);
    return os::sha256(file);
}

void retry_writing(const QString& target, Milliseconds limit, const std::function<void()>& attempt) {
    const QDeadlineTimer deadline(limit);
    while (true) {
        try {
            return attempt();
        } catch (const SystemError&) {
            if (deadline.hasExpired()) throw;
        }
        if (QFile::exists(target)) QFile::setPermissions(target, mode_of(target) | QFile::WriteOwner);
        std::this_thread::sleep_for(250ms);
    }
}

void replace_with_retry(const QString& source, const QString& target, Milliseconds limit) {
    retry_writing(target, limit, [&] { os::rename_over(source, target); });
}

QString resolved(const QString& path) {
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (file.exists()) return file.canonicalFilePath();
    return file.path() == file.filePath() ? file.filePath() : QDir(resolved(file.path())).filePath(file.fileName());
}

bool is_inside(const QString& path, const QString& folder) {
    return (path + '/').startsWith(folder + '/', os::path_case());
}

}  // namespace vantelo::updater
