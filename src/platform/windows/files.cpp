#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <thread>

#include "base/clock.h"
#include "base/path.h"
#include "platform/system.h"
#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

using windows::Handle;
using windows::native_path;
using windows::throw_system_error;

constexpr DWORD CHUNK_SIZE = 256 * 1024;
// Virus scanners and indexers open new files for a moment; a rename meanwhile is refused.
constexpr Seconds BUSY_TARGET_LIMIT = 3s;

// Others may read, write, rename and delete the file while it is open, as on POSIX.
Handle open_file(const QString& path, DWORD access, DWORD disposition) {
    Handle file(::CreateFileW(native_path(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw_system_error("无法打开", path);
    return file;
}

FileTimes times_of(const FILETIME& created, const FILETIME& modified) {
    // From 100 ns since 1601 to milliseconds since 1970.
    const auto msecs = [](const FILETIME& time) {
        const qint64 ticks = (static_cast<qint64>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return (ticks - 116'444'736'000'000'000) / 10'000;
    };
    const bool has_creation = created.dwHighDateTime != 0 || created.dwLowDateTime != 0;
    return {.created = has_creation ? msecs(created) : msecs(modified), .modified = msecs(modified)};
}

void write_all(const Handle& file, const char* data, size_t size, const QString& path) {
    for (size_t done = 0; done < size;) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(size - done, CHUNK_SIZE));
        if (!::WriteFile(file.get(), data + done, piece, &written, nullptr)) throw_system_error("无法写入", path);
        done += written;
    }
}

void flush(const Handle& file, const QString& path) {
    if (!::FlushFileBuffers(file.get())) throw_system_error("无法写入", path);
}

DWORD attributes_of(const QString& path) {
    return ::GetFileAttributesW(native_path(path).c_str());
}

bool is_directory(const QString& path) {
    const DWORD attributes = attributes_of(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_busy(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

// A folder in the way is refused at once; a file that somebody holds open is tried again for a while.
void move(const QString& source, const QString& target, DWORD flags, const char* action) {
    const std::wstring from = native_path(source);
    const std::wstring to = native_path(target);
    for (const Deadline deadline(BUSY_TARGET_LIMIT);; std::this_thread::sleep_for(50ms)) {
        if (::MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return;
        const DWORD code = ::GetLastError();
        if (!is_busy(code) || deadline.expired() || is_directory(target)) throw_system_error(action, target, code);
    }
}

}  // namespace

void read_file_in_chunks(const QString& path, const std::function<void(const char*, size_t)>& consume) {
    const Handle file = open_file(path, GENERIC_READ, OPEN_EXISTING);
    const auto buffer = std::make_unique_for_overwrite<char[]>(CHUNK_SIZE);
    for (DWORD count = 0;; count = 0) {
        if (!::ReadFile(file.get(), buffer.get(), CHUNK_SIZE, &count, nullptr)) throw_system_error("无法读取", path);
        if (count == 0) return;
        consume(buffer.get(), count);
    }
}

void write_file(const QString& path, const QByteArray& content) {
    const Handle file = open_file(path, GENERIC_WRITE, CREATE_ALWAYS);
    write_all(file, content.constData(), content.size(), path);
    flush(file, path);
}

void append_to_file(const QString& path, const QByteArray& content) {
    // Without the right to write anywhere else, every write goes to the end as one piece.
    const Handle file = open_file(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
    write_all(file, content.constData(), content.size(), path);
}

void append_to_file_durably(const QString& path, const QByteArray& content) {
    const Handle file = open_file(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
    write_all(file, content.constData(), content.size(), path);
    flush(file, path);
}

void replace_file(const QString& source, const QString& target) {
    flush(open_file(source, GENERIC_WRITE, OPEN_EXISTING), source);
    move(source, target, MOVEFILE_REPLACE_EXISTING, "无法替换");
}

void rename_without_replacing(const QString& source, const QString& target) {
    move(source, target, 0, "无法重命名为");
}

void copy_file(const QString& source, const QString& target) {
    const DWORD attributes = attributes_of(source);
    if (attributes == INVALID_FILE_ATTRIBUTES) throw_system_error("无法复制", source);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || path_key(source) == path_key(target)) {
        throw_system_error("无法复制", source, ERROR_INVALID_PARAMETER);
    }
    // The copy takes the time of the last change and the attributes along.
    if (!::CopyFileW(native_path(source).c_str(), native_path(target).c_str(), FALSE)) {
        throw_system_error("无法复制为", target);
    }
}

void make_directories(const QString& path) {
    if (is_directory(path)) return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (const QString parent = parent_path(absolute); parent != absolute) make_directories(parent);
    if (!::CreateDirectoryW(native_path(path).c_str(), nullptr) && !is_directory(path)) {
        throw_system_error("无法创建目录", path);
    }
}

void remove_file(const QString& path) {
    const std::wstring name = native_path(path);
    if (::DeleteFileW(name.c_str())) return;
    DWORD code = ::GetLastError();
    // Unlike POSIX, Windows refuses to delete a read-only file.
    const DWORD attributes = attributes_of(path);
    const bool read_only = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
                           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (code == ERROR_ACCESS_DENIED && read_only &&
        ::SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        if (::DeleteFileW(name.c_str())) return;
        code = ::GetLastError();
    }
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) throw_system_error("无法删除", path, code);
}

void restrict_to_owner(const QString&) {}

QString path_key(const QString& path) {
    return resolve_path(path).toLower();
}

std::optional<FileTimes> file_times(const QString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(native_path(path).c_str(), GetFileExInfoStandard, &data)) return {};
    return times_of(data.ftCreationTime, data.ftLastWriteTime);
}

std::vector<FolderFile> folder_files(const QString& folder) {
    std::vector<FolderFile> files;
    WIN32_FIND_DATAW data{};
    const HANDLE listing = ::FindFirstFileExW(native_path(join_path(folder, "*")).c_str(), FindExInfoBasic, &data,
                                              FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE) return files;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            files.push_back({windows::from_wide(data.cFileName), times_of(data.ftCreationTime, data.ftLastWriteTime)});
        }
    } while (::FindNextFileW(listing, &data));
    ::FindClose(listing);
    return files;
}

QStringList detail::system_folders() {
    QStringList folders;
    for (const char* name : {"SystemRoot", "windir", "ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "ProgramData",
                             "PUBLIC", "APPDATA", "LOCALAPPDATA", "TEMP"}) {
        const QString value = environment_variable(name).trimmed();
        if (!value.isEmpty()) folders.append(value);
    }
    return folders;
}

qint64 detail::free_bytes_in_folder(const QString& folder) {
    const std::wstring name = windows::wide(QDir::toNativeSeparators(folder) + "\\");
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(name.c_str(), &available, nullptr, nullptr)) return -1;
    return static_cast<qint64>(available.QuadPart);
}

}  // namespace vantelo::platform
