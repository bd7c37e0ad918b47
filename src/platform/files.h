// File operations that report why they failed, and that a crash cannot leave half done. All throw kinds of IoError.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vantelo::platform {

QByteArray read_file(const QString& path);
// Hands over a file of any size piece by piece.
void read_file_in_chunks(const QString& path, const std::function<void(const char* data, size_t size)>& consume);

// Writes in place and flushes to the disk: for temporary files. Anything else goes through write_file_atomically.
void write_file(const QString& path, const QByteArray& content);
// The file holds either its old or its new content, whenever the program dies.
void write_file_atomically(const QString& path, const QByteArray& content);
// Creates the file when it is missing. Appends of several processes do not overwrite each other.
void append_to_file(const QString& path, const QByteArray& content);
// The same, and on the disk when it returns: for what must outlive a power cut.
void append_to_file_durably(const QString& path, const QByteArray& content);

// Flushes `source` and puts it in the place of `target` in one step. An existing target passes on its mode.
void replace_file(const QString& source, const QString& target);
// Renames a file or folder; throws FileExistsError when `target` exists.
void rename_without_replacing(const QString& source, const QString& target);
// Overwrites `target`, and keeps the times and the mode.
void copy_file(const QString& source, const QString& target);

// Both do nothing when there is nothing to do.
void make_directories(const QString& path);
// Takes every right of other users away and leaves the owner's: a folder becomes 0700, a data file 0600, a program
// 0700. Nothing on Windows, where access lists come from the folder above. Never throws.
void restrict_to_owner(const QString& path);
void remove_file(const QString& path);

// In milliseconds since the epoch, with no conversion to local time, for lists of many files.
struct FileTimes {
    // The time of the last change where the file system keeps no creation time.
    qint64 created = 0;
    qint64 modified = 0;
};
// Nothing when the file cannot be read, as when it does not exist.
std::optional<FileTimes> file_times(const QString& path);
struct FolderFile {
    QString name;
    FileTimes times;
};
// The files of a folder, not its folders, each with its file_times, in no order; nothing when it cannot be read. One
// reading of the folder: on Windows its listing carries the times, where asking each file again costs a call each.
std::vector<FolderFile> folder_files(const QString& folder);
// The creation time of file_times, in local time.
QDateTime creation_time(const QString& path);
// On the drive that holds `path`, or would hold it.
qint64 free_space(const QString& path);
namespace detail {
// What free_space asks of the system, for a folder that exists: the bytes free to us, or -1.
qint64 free_bytes_in_folder(const QString& folder);
// The folders of the system itself, for is_system_folder.
QStringList system_folders();
}  // namespace detail

// Absolute, with a leading "~" expanded and links resolved as far as the path exists. Never throws.
QString resolve_path(const QString& path);
// Equal for two paths that name the same place; case-blind on Windows only. Never throws.
QString path_key(const QString& path);
// Whether `path` is `folder` or lies below it. Never throws.
bool is_within(const QString& path, const QString& folder);
// A root of a drive or of the file system, a folder of the system itself, or the folder of all users' homes or of this
// user's own: no folder of materials whose videos may be deleted. Resolved first. Never throws.
bool is_system_folder(const QString& path);

}  // namespace vantelo::platform
