#include "updater/os.h"

// Before the headers that build on its types.
#include <windows.h>

#include <bcrypt.h>
#include <io.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <winternl.h>
#include <QDir>
#include <QRegularExpression>
#include <QTextCodec>
#include <memory>

#include "updater/files.h"
#include "updater/report.h"

namespace vantelo::updater::os {
namespace {

using HandlePointer = std::unique_ptr<void, decltype(&::CloseHandle)>;

HandlePointer owned(HANDLE handle) {
    return {handle == INVALID_HANDLE_VALUE ? nullptr : handle, &::CloseHandle};
}

QString system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD size =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const QString text = QString::fromWCharArray(buffer, static_cast<int>(size)).trimmed();
    ::LocalFree(buffer);
    return text;
}

// The operator's words for the common failures; the system's own, and its code, in brackets.
QString reason_of(DWORD code) {
    const auto reason = [&]() -> QString {
        switch (code) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
                return "文件或目录不存在";
            case ERROR_ACCESS_DENIED:
            case ERROR_WRITE_PROTECT:
                return "没有访问权限";
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                return "文件正在被使用";
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                return "磁盘空间不足";
            case ERROR_ALREADY_EXISTS:
            case ERROR_FILE_EXISTS:
                return "目标已存在";
            default:
                return "系统操作失败";
        }
    };
    return reason() + "（" + QString::number(code) + "：" + system_message(code) + "）";
}

[[noreturn]] void fail(const QString& path, DWORD code = ::GetLastError()) {
    throw SystemError(reason_of(code) + "：" + path);
}

// With the long-path prefix, so that deep folders of the installation do not stop at 260 characters.
std::wstring native_path(const QString& path) {
    const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (absolute.startsWith(R"(\\?\)")) return absolute.toStdWString();
    if (absolute.startsWith(R"(\\)")) return (R"(\\?\UNC\)" + absolute.mid(2)).toStdWString();
    return (R"(\\?\)" + absolute).toStdWString();
}

std::vector<PROCESSENTRY32W> snapshot() {
    std::vector<PROCESSENTRY32W> entries;
    const HandlePointer list = owned(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{.dwSize = sizeof(PROCESSENTRY32W)};
    for (bool more = list && ::Process32FirstW(list.get(), &entry); more; more = ::Process32NextW(list.get(), &entry)) {
        entries.push_back(entry);
    }
    return entries;
}

HandlePointer open_process(ProcessId id, DWORD access) {
    return owned(::OpenProcess(access, FALSE, static_cast<DWORD>(id)));
}

QString executable_of(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD size = path.size();
    if (!::QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(path.data(), static_cast<int>(size)));
}

// The working folder sits in the process parameters that the environment block of a 64-bit process points to.
QString working_dir_of(HANDLE process) {
    using QueryInformation = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    constexpr SIZE_T PARAMETERS_OFFSET = 0x20;
    constexpr SIZE_T CURRENT_DIRECTORY_OFFSET = 0x38;
    struct RemoteText {
        USHORT length;
        USHORT maximum_length;
        ULONG padding;
        ULONG64 buffer;
    };
    static const auto query = reinterpret_cast<QueryInformation>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    const auto read = [&](ULONG64 address, void* target, SIZE_T size) {
        SIZE_T count = 0;
        return ::ReadProcessMemory(process, reinterpret_cast<const void*>(address), target, size, &count) &&
               count == size;
    };
    PROCESS_BASIC_INFORMATION basic{};
    ULONG64 parameters = 0;
    RemoteText folder{};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0 ||
        !read(reinterpret_cast<ULONG64>(basic.PebBaseAddress) + PARAMETERS_OFFSET, &parameters, sizeof parameters) ||
        !read(parameters + CURRENT_DIRECTORY_OFFSET, &folder, sizeof folder)) {
        return {};
    }
    std::wstring text(folder.length / sizeof(wchar_t), L'\0');
    if (text.empty() || !read(folder.buffer, text.data(), folder.length)) return {};
    return QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdWString(text)));
}

// Visible windows are asked to close, as the operator would; a process without one cannot be asked.
bool close_windows_of(ProcessId id) {
    struct Search {
        DWORD id;
        bool found = false;
    } search{static_cast<DWORD>(id)};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == search.id && ::IsWindowVisible(window) && ::PostMessageW(window, WM_CLOSE, 0, 0)) {
                search.found = true;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// As the C runtime of the program splits its command line again.
std::wstring quoted(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(QRegularExpression("[ \t\n\v\"]"))) return argument.toStdWString();
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (const QChar character : argument) {
        if (character == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote, which is escaped too.
        text.append(character == '"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += static_cast<wchar_t>(character.unicode());
    }
    return text.append(2 * backslashes, L'\\') + L'"';
}

}  // namespace

QStringList start_up(int, char**) {
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // The narrow arguments are in the local code page, which cannot hold every path.
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    QStringList arguments;
    for (int index = 0; index < count; ++index) arguments.append(QString::fromWCharArray(words[index]));
    ::LocalFree(words);
    return arguments;
}

bool has_display() {
    return true;
}

QString executable_name(const QString& stem) {
    return stem + ".exe";
}

Qt::CaseSensitivity path_case() {
    return Qt::CaseInsensitive;
}

QString sha256(QFile& file) {
    static const BCRYPT_ALG_HANDLE algorithm = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        return BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ? handle
                                                                                                           : nullptr;
    }();
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = algorithm && BCRYPT_SUCCESS(::BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    const std::unique_ptr<void, decltype(&::BCryptDestroyHash)> release(hash, &::BCryptDestroyHash);
    read_in_pieces(file, [&](const char* data, qint64 size) {
        ok = ok && BCRYPT_SUCCESS(::BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data)),
                                                   static_cast<ULONG>(size), 0));
    });
    QByteArray digest(32, '\0');
    if (!ok || !BCRYPT_SUCCESS(::BCryptFinishHash(hash, reinterpret_cast<PUCHAR>(digest.data()), 32, 0))) {
        throw SystemError("无法计算 SHA-256");
    }
    return digest.toHex();
}

void flush_to_disk(QFile& file) {
    if (!file.flush() || !::FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())))) {
        fail(file.fileName());
    }
}

void rename_over(const QString& source, const QString& target) {
    if (!::MoveFileExW(native_path(source).c_str(), native_path(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(target);
    }
}

ProcessId parent_process_id() {
    for (const PROCESSENTRY32W& entry : snapshot()) {
        if (entry.th32ProcessID == ::GetCurrentProcessId()) return entry.th32ParentProcessID;
    }
    return 0;
}

std::vector<RunningProcess> list_processes() {
    std::vector<RunningProcess> processes;
    for (const PROCESSENTRY32W& entry : snapshot()) {
        const HandlePointer process = open_process(entry.th32ProcessID, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
        const HandlePointer limited = open_process(entry.th32ProcessID, PROCESS_QUERY_LIMITED_INFORMATION);
        processes.push_back({entry.th32ProcessID, limited ? executable_of(limited.get()) : QString(),
                             process ? working_dir_of(process.get()) : QString()});
    }
    return processes;
}

bool process_running(ProcessId id) {
    const HandlePointer process = open_process(id, SYNCHRONIZE);
    if (!process) return id > 0 && ::GetLastError() == ERROR_ACCESS_DENIED;  // somebody else's
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool terminate_process(ProcessId id) {
    return (close_windows_of(id) && process_running(id)) || kill_process(id);
}

bool kill_process(ProcessId id) {
    const HandlePointer process = open_process(id, PROCESS_TERMINATE);
    return process && ::TerminateProcess(process.get(), 1);
}

// Not QProcess: under Wine the thread-pool callback by which it learns of the end can run after it is gone.
std::optional<int> run_program(const QString& program, const QStringList& arguments, const QString& working_dir,
                               std::chrono::milliseconds limit) {
    std::wstring command = quoted(QDir::toNativeSeparators(program));
    for (const QString& argument : arguments) command += L' ' + quoted(argument);
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    PROCESS_INFORMATION started{};
    const std::wstring folder = QDir::toNativeSeparators(working_dir).toStdWString();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                          &startup, &started)) {
        throw SystemError("无法启动 " + program + "：" + reason_of(::GetLastError()));
    }
    const HandlePointer process = owned(started.hProcess), thread = owned(started.hThread);
    if (::WaitForSingleObject(process.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), INFINITE);
        return std::nullopt;
    }
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}

QString call_trace() {
    void* frames[32];
    const USHORT count = ::RtlCaptureStackBackTrace(0, std::size(frames), frames, nullptr);
    QStringList lines;
    for (USHORT index = 0; index < count; ++index) {
        HMODULE module = nullptr;
        wchar_t path[MAX_PATH]{};
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(frames[index]), &module);
        const DWORD size = module ? ::GetModuleFileNameW(module, path, MAX_PATH) : 0;
        const quintptr offset = reinterpret_cast<quintptr>(frames[index]) - reinterpret_cast<quintptr>(module);
        lines.append(QFileInfo(QString::fromWCharArray(path, static_cast<int>(size))).fileName() + "+0x" +
                     QString::number(offset, 16));
    }
    return lines.join('\n');
}

}  // namespace vantelo::updater::os
