#include "platform/process_table.h"

// Before the headers that build on its types.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>
#include <winternl.h>
#include <functional>
#include <map>

#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

using windows::Handle;

// The parts of a 64-bit process's environment block and its process parameters that hold the command line and the
// working folder, at the offsets that the system has kept since Windows XP.
struct RemoteText {
    USHORT length;  // in bytes
    USHORT maximum_length;
    ULONG padding;
    ULONG64 buffer;
};
struct RemoteEnvironmentBlock {
    BYTE reserved[0x20];
    ULONG64 process_parameters;
};
struct RemoteProcessParameters {
    BYTE reserved[0x38];
    RemoteText current_directory;
    ULONG64 current_directory_handle;
    RemoteText dll_path;
    RemoteText image_path;
    RemoteText command_line;
};

using QueryInformation = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
using ProcessCall = NTSTATUS(NTAPI*)(HANDLE);

template <typename Function>
Function ntdll_function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name)));
}

Handle open_process(ProcessId id, DWORD access) {
    return Handle(id > 0 ? ::OpenProcess(access, FALSE, static_cast<DWORD>(id)) : nullptr);
}

std::vector<PROCESSENTRY32W> snapshot() {
    std::vector<PROCESSENTRY32W> entries;
    const Handle list(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{.dwSize = sizeof(PROCESSENTRY32W)};
    for (bool more = list && ::Process32FirstW(list.get(), &entry); more; more = ::Process32NextW(list.get(), &entry)) {
        entries.push_back(entry);
    }
    return entries;
}

qint64 creation_time(ProcessId id) {
    const Handle process = open_process(id, PROCESS_QUERY_LIMITED_INFORMATION);
    FILETIME times[4]{};
    if (!process || !::GetProcessTimes(process.get(), &times[0], &times[1], &times[2], &times[3])) return 0;
    return (qint64{times[0].dwHighDateTime} << 32) | times[0].dwLowDateTime;
}

QString executable_of(const Handle& process) {
    wchar_t path[32768];
    DWORD size = std::size(path);
    if (!process || !::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return {};
    return windows::from_native_path(path, size);
}

template <typename Value>
bool read_memory(const Handle& process, ULONG64 address, Value& value, size_t size = sizeof(Value)) {
    SIZE_T count = 0;
    return ::ReadProcessMemory(process.get(), reinterpret_cast<const void*>(address), &value, size, &count) &&
           count == size;
}

QString read_text(const Handle& process, const RemoteText& text) {
    std::wstring characters(text.length / sizeof(wchar_t), L'\0');
    if (characters.empty() || !read_memory(process, text.buffer, characters[0], text.length)) return {};
    return windows::from_wide(characters.data(), static_cast<qsizetype>(characters.size()));
}

// Nothing when the process is not ours to read.
std::optional<RemoteProcessParameters> parameters_of(const Handle& process) {
    static const auto query = ntdll_function<QueryInformation>("NtQueryInformationProcess");
    PROCESS_BASIC_INFORMATION basic{};
    RemoteEnvironmentBlock environment{};
    RemoteProcessParameters parameters{};
    if (!process || !query || query(process.get(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0 ||
        !read_memory(process, reinterpret_cast<ULONG64>(basic.PebBaseAddress), environment) ||
        !read_memory(process, environment.process_parameters, parameters)) {
        return std::nullopt;
    }
    return parameters;
}

QStringList split_command_line(const QString& line) {
    if (line.isEmpty()) return {};  // the call would give the path of this program instead
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(windows::wide(line).c_str(), &count);
    QStringList arguments;
    for (int index = 0; index < count; ++index) arguments.append(windows::from_wide(words[index]));
    ::LocalFree(words);
    return arguments;
}

QString folder_without_separator(const QString& folder) {
    const QString path = windows::from_native_path(windows::wide(folder).c_str());
    return path.endsWith('/') && path.size() > 3 ? path.chopped(1) : path;
}

ProcessInfo describe(const PROCESSENTRY32W& entry) {
    ProcessInfo info{.id = entry.th32ProcessID, .parent = entry.th32ParentProcessID};
    const Handle process = open_process(info.id, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
    info.executable =
        process ? executable_of(process) : executable_of(open_process(info.id, PROCESS_QUERY_LIMITED_INFORMATION));
    if (const auto parameters = parameters_of(process)) {
        info.arguments = split_command_line(read_text(process, parameters->command_line));
        info.working_dir = folder_without_separator(read_text(process, parameters->current_directory));
    }
    return info;
}

bool send(ProcessId id, DWORD access, const std::function<bool(HANDLE)>& request) {
    const Handle process = open_process(id, access | SYNCHRONIZE);
    return process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT && request(process.get());
}

// Without the calls of the whole process, each of its threads is held one by one.
bool for_each_thread(ProcessId id, DWORD (*change)(HANDLE)) {
    const Handle list(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{.dwSize = sizeof(THREADENTRY32)};
    bool any = false;
    for (bool more = list && ::Thread32First(list.get(), &entry); more; more = ::Thread32Next(list.get(), &entry)) {
        if (entry.th32OwnerProcessID != id) continue;
        const Handle thread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
        any = (thread && change(thread.get()) != static_cast<DWORD>(-1)) || any;
    }
    return any;
}

bool change_process(ProcessId id, const char* call, DWORD (*fallback)(HANDLE)) {
    const auto whole = ntdll_function<ProcessCall>(call);
    return send(id, PROCESS_SUSPEND_RESUME,
                [&](HANDLE process) { return (whole && whole(process) == 0) || for_each_thread(id, fallback); });
}

}  // namespace

ProcessId current_process_id() {
    return ::GetCurrentProcessId();
}

std::vector<ProcessInfo> list_processes() {
    return list_processes([](const QString&) { return true; });
}

// The snapshot names each executable; describing a process takes several calls, which under Wine each go through
// its server, and a profile's browser is looked for a few times a second while it starts.
std::vector<ProcessInfo> list_processes(const std::function<bool(const QString& file_name)>& wanted) {
    std::vector<ProcessInfo> processes;
    for (const PROCESSENTRY32W& entry : snapshot()) {
        if (wanted(QString::fromWCharArray(entry.szExeFile))) processes.push_back(describe(entry));
    }
    return processes;
}

std::optional<ProcessInfo> find_process(ProcessId id) {
    for (const PROCESSENTRY32W& entry : snapshot()) {
        if (entry.th32ProcessID == id && process_running(id)) return describe(entry);
    }
    return std::nullopt;
}

bool runs_as_current_user(ProcessId id) {
    const Handle process = open_process(id, PROCESS_QUERY_LIMITED_INFORMATION);
    return process && windows::runs_as_current_user(process.get());
}

std::vector<ProcessId> descendants_of(ProcessId id) {
    if (id <= 0) return {};
    std::map<ProcessId, std::vector<ProcessId>> children;
    for (const PROCESSENTRY32W& entry : snapshot()) {
        // The system gives every console program a host process of its own, which nobody of ours started.
        const bool console_host =
            QString::fromWCharArray(entry.szExeFile).compare("conhost.exe", Qt::CaseInsensitive) == 0;
        if (entry.th32ProcessID != entry.th32ParentProcessID && !console_host) {
            children[entry.th32ParentProcessID].push_back(entry.th32ProcessID);
        }
    }
    // Ids pass on: a process younger than the one that its parent id now names was not started by it.
    std::vector<ProcessId> found;
    std::vector<ProcessId> parents = {id};
    for (size_t next = 0; next < parents.size(); ++next) {
        const qint64 born = creation_time(parents[next]);
        for (const ProcessId child : children[parents[next]]) {
            if (creation_time(child) < born) continue;
            found.push_back(child);
            parents.push_back(child);
        }
    }
    return found;
}

bool process_running(ProcessId id) {
    const Handle process = open_process(id, SYNCHRONIZE);
    if (!process) return id > 0 && ::GetLastError() == ERROR_ACCESS_DENIED;  // somebody else's
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool terminate_process(ProcessId id) {
    if (windows::close_windows_of(static_cast<DWORD>(id))) return process_running(id);
    return kill_process(id);
}

bool kill_process(ProcessId id) {
    return send(id, PROCESS_TERMINATE, [](HANDLE process) { return ::TerminateProcess(process, 1) != 0; });
}

bool suspend_process(ProcessId id) {
    return change_process(id, "NtSuspendProcess", &::SuspendThread);
}

bool resume_process(ProcessId id) {
    return change_process(id, "NtResumeProcess", &::ResumeThread);
}

}  // namespace vantelo::platform
