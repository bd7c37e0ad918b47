#include "platform/windows/support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/error.h"
#include "base/text.h"

namespace vantelo::platform::windows {
namespace {

const QString LOCAL_PREFIX = R"(\\?\)";
const QString NETWORK_PREFIX = R"(\\?\UNC\)";

enum class Kind { Exists, Missing, Denied, Full, Other };

Kind kind_of(DWORD code) {
    switch (code) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_DIR_NOT_EMPTY:
            return Kind::Exists;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return Kind::Missing;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return Kind::Denied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return Kind::Full;
        default:
            return Kind::Other;
    }
}

QString reason(DWORD code) {
    switch (kind_of(code)) {
        case Kind::Exists:
            return "目标已存在";
        case Kind::Missing:
            return "文件或目录不存在";
        case Kind::Denied:
            return "没有访问权限";
        case Kind::Full:
            return "磁盘空间不足";
        case Kind::Other:
            break;
    }
    return system_message(code);
}

}  // namespace

std::wstring wide(const QString& text) {
    return text.toStdWString();
}

QString from_wide(const wchar_t* text, qsizetype size) {
    return QString::fromWCharArray(text, static_cast<int>(size));
}

std::wstring native_path(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(LOCAL_PREFIX)) return wide(native);
    const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (absolute.startsWith(R"(\\)")) return wide(NETWORK_PREFIX + absolute.mid(2));
    return wide(LOCAL_PREFIX + absolute);
}

QString from_native_path(const wchar_t* path, qsizetype size) {
    QString text = from_wide(path, size);
    if (text.startsWith(NETWORK_PREFIX)) {
        text.replace(0, NETWORK_PREFIX.size(), R"(\\)");
    } else if (text.startsWith(LOCAL_PREFIX)) {
        text.remove(0, LOCAL_PREFIX.size());
    }
    return QDir::fromNativeSeparators(text);
}

HANDLE own_job() {
    static const HANDLE job = [] {
        const HANDLE created = ::CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
        if (created) ::SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return created;
    }();
    return job;
}

namespace {

// The user's security identifier of a process's token; empty when the process is gone or its token is kept from us.
std::vector<char> user_of(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> user(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) return {};
    return user;
}

}  // namespace

bool runs_as_current_user(HANDLE process) {
    const std::vector<char> theirs = user_of(process);
    const std::vector<char> ours = user_of(GetCurrentProcess());
    if (theirs.empty() || ours.empty()) return false;
    return EqualSid(reinterpret_cast<const TOKEN_USER*>(theirs.data())->User.Sid,
                    reinterpret_cast<const TOKEN_USER*>(ours.data())->User.Sid) != FALSE;
}

bool close_windows_of(DWORD process_id) {
    struct Search {
        DWORD process_id;
        bool found = false;
    } search{process_id};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == search.process_id && ::IsWindowVisible(window) && ::PostMessageW(window, WM_CLOSE, 0, 0)) {
                search.found = true;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DWORD milliseconds(Seconds limit) {
    const double count = std::ceil(std::clamp<Seconds>(limit, 0s, 24h).count() * 1000);
    return static_cast<DWORD>(count);
}

ModuleSymbols::ModuleSymbols(HMODULE module) {
    const auto* base = reinterpret_cast<const char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(headers);
    const QByteArray table = read_table(module, headers->FileHeader);
    const DWORD count = headers->FileHeader.NumberOfSymbols;
    constexpr int ENTRY_SIZE = 18;
    if (table.size() < qsizetype{count} * ENTRY_SIZE) return;
    const QByteArray strings = table.mid(count * ENTRY_SIZE);
    for (DWORD index = 0; index < count; ++index) {
        IMAGE_SYMBOL entry;
        std::memcpy(&entry, table.constData() + index * ENTRY_SIZE, ENTRY_SIZE);
        index += entry.NumberOfAuxSymbols;
        if (!ISFCN(entry.Type) || entry.SectionNumber <= 0 ||
            entry.SectionNumber > headers->FileHeader.NumberOfSections) {
            continue;
        }
        const bool is_long = entry.N.Name.Short == 0 && entry.N.Name.Long < quint64(strings.size());
        const QByteArray name = is_long ? QByteArray(strings.constData() + entry.N.Name.Long)
                                        : QByteArray(reinterpret_cast<const char*>(entry.N.ShortName), 8);
        symbols_.emplace(sections[entry.SectionNumber - 1].VirtualAddress + entry.Value, name);
    }
}

const char* ModuleSymbols::name_at(quintptr offset) const {
    const auto after = symbols_.upper_bound(offset);
    return after == symbols_.begin() ? "" : std::prev(after)->second.constData();
}

QByteArray ModuleSymbols::read_table(HMODULE module, const IMAGE_FILE_HEADER& header) {
    wchar_t path[MAX_PATH]{};
    const DWORD size = ::GetModuleFileNameW(module, path, MAX_PATH);
    QFile file(from_wide(path, size));
    if (header.PointerToSymbolTable == 0 || !file.open(QIODevice::ReadOnly)) return {};
    file.seek(header.PointerToSymbolTable);
    return file.readAll();
}

QString system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD size =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const QString text = size ? from_wide(buffer, size).trimmed() : fmt("系统错误 {}", code);
    ::LocalFree(buffer);
    return text;
}

void throw_system_error(const char* action, const QString& subject, DWORD code) {
    const QString message = fmt("{} {}：{}", action, subject, reason(code));
    switch (kind_of(code)) {
        case Kind::Exists:
            throw FileExistsError(message);
        case Kind::Missing:
            throw FileNotFoundError(message);
        case Kind::Denied:
            throw AccessDeniedError(message);
        case Kind::Full:
        case Kind::Other:
            break;
    }
    throw IoError(message);
}

}  // namespace vantelo::platform::windows
