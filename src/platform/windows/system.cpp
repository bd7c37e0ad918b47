#include "platform/system.h"

// Before the headers that build on its types.
#include <windows.h>

#include <bcrypt.h>
#include <shellapi.h>
#include <QDir>
#include <QFileInfo>
#include <QTextCodec>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "base/path.h"
#include "base/text.h"
#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

using windows::from_wide;
using windows::wide;

QStringList split_command_line(const wchar_t* line) {
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(line, &count);
    QStringList arguments;
    for (int index = 0; index < count; ++index) arguments.append(from_wide(words[index]));
    ::LocalFree(words);
    return arguments;
}

double seconds(const FILETIME& time) {
    return static_cast<double>((quint64{time.dwHighDateTime} << 32) | time.dwLowDateTime) / 1e7;
}

QString symbol_name(HMODULE module, quintptr offset) {
    static std::mutex mutex;
    static std::map<HMODULE, windows::ModuleSymbols> modules;
    const std::lock_guard lock(mutex);
    if (!module) return {};
    return demangle(modules.try_emplace(module, module).first->second.name_at(offset));
}

// The module that holds an address, and the address's distance from where the module was loaded.
struct Place {
    HMODULE module = nullptr;
    QString file;
    quintptr offset = 0;
};

Place place_of(void* address) {
    Place place;
    wchar_t path[MAX_PATH]{};
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(address), &place.module);
    const DWORD size = place.module ? ::GetModuleFileNameW(place.module, path, MAX_PATH) : 0;
    place.file = file_name(QDir::fromNativeSeparators(from_wide(path, size)));
    place.offset = reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(place.module);
    return place;
}

}  // namespace

void prepare_process() {
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    ::SetConsoleOutputCP(CP_UTF8);
}

QString executable_name(const QString& stem) {
    return stem + ".exe";
}

QString current_executable() {
    std::wstring path(MAX_PATH, L'\0');
    for (DWORD size = 0; (size = ::GetModuleFileNameW(nullptr, path.data(), path.size())) >= path.size();) {
        path.resize(path.size() * 2);
    }
    return windows::from_native_path(path.c_str());
}

QStringList current_arguments() {
    return split_command_line(::GetCommandLineW());
}

QString environment_variable(const QString& name) {
    return qEnvironmentVariable(qUtf8Printable(name));
}

void set_environment_variable(const QString& name, const QString& value) {
    // Through the C runtime, which passes it on to the system; an empty value removes the variable.
    _wputenv_s(wide(name).c_str(), wide(value).c_str());
}

QByteArray line_ending() {
    return "\r\n";
}

void run_without_display() {
    set_environment_variable("QT_QPA_PLATFORM", "offscreen");
}

bool running_as_root() {
    return false;
}

// Chrome takes its file names in UTF-16 from Windows, whatever the code page is.
QMap<QString, QString> utf8_locale_environment() {
    return {};
}

MemoryReading physical_memory() {
    MEMORYSTATUSEX status{.dwLength = sizeof(MEMORYSTATUSEX)};
    if (!::GlobalMemoryStatusEx(&status)) throw IoError("无法读取系统内存信息。");
    return {.total_bytes = static_cast<qint64>(status.ullTotalPhys),
            .available_bytes = static_cast<qint64>(status.ullAvailPhys)};
}

CpuTimes cpu_times() {
    // The kernel's time includes the idle time.
    FILETIME idle{}, kernel{}, user{};
    if (!::GetSystemTimes(&idle, &kernel, &user)) throw IoError("无法读取系统 CPU 信息。");
    const double total = seconds(kernel) + seconds(user);
    return {.busy = total - seconds(idle), .total = total};
}

void trim_memory() {
    ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

QByteArray random_bytes(int count) {
    QByteArray bytes(count, '\0');
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), count,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        throw IoError("系统无法提供随机数。");
    }
    return bytes;
}

void open_with_shell(const QString& target) {
    const bool is_address = target.contains("://");
    if (!is_address && !QFileInfo::exists(target))
        windows::throw_system_error("无法打开", target, ERROR_FILE_NOT_FOUND);
    const QString argument = is_address ? target : QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", wide(argument).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Anything up to 32 is an error code.
    if (result <= 32) windows::throw_system_error("无法打开", target);
}

QString describe_stack(const Stack& stack) {
    QString text;
    for (void* address : stack) {
        const Place place = place_of(address);
        const QString name = symbol_name(place.module, place.offset);
        text += fmt("  {} ({}+0x{})\n", name.isEmpty() ? "??" : name, place.file, QString::number(place.offset, 16));
    }
    return text;
}

}  // namespace vantelo::platform
