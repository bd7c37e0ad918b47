// The file operations of an update. All throw SystemError, and those that write create the folders above the file.
#pragma once

#include <QFile>
#include <chrono>
#include <functional>

namespace vantelo::updater {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

constexpr qint64 PIECE_SIZE = 1 << 20;

// Open from its construction.
struct InputFile : QFile {
    explicit InputFile(const QString& path);
};

// A new file, in the place of any that is there. It is removed again unless `finish` is reached.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    ~OutputFile();

    void write(const char* data, qint64 size);
    QFile& file() { return file_; }
    void finish();

private:
    QFile file_;
};

void read_in_pieces(QFile& file, const std::function<void(const char* data, qint64 size)>& consume);
QByteArray read_file(const QString& path);
void write_file(const QString& path, const QByteArray& content);
// With its mode and time, flushed to the disk.
void copy_file(const QString& source, const QString& target);
// The permissions as they are stored, without what Qt adds about the current user.
QFile::Permissions mode_of(const QString& path);
void remove_file(const QString& path);
void make_folder(const QString& path);
QString sha256_file(const QString& path);

// Repeats `attempt`, which writes `target`, until it no longer fails or `limit` has passed. Virus scanners hold new
// files for a while.
void retry_writing(const QString& target, Milliseconds limit, const std::function<void()>& attempt);
void replace_with_retry(const QString& source, const QString& target, Milliseconds limit);

// Absolute, with links resolved as far as the path exists.
QString resolved(const QString& path);
// Whether `path` is `folder` or lies below it. Both must be resolved.
bool is_inside(const QString& path, const QString& folder);

}  // namespace vantelo::updater
