#include "support/linux_programs.h"

#include <QDir>
#include <QFile>

#include "base/error.h"
#include "platform/process.h"
#include "support/paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantelo::test {

#ifdef _WIN32

namespace {

// Built in the Windows build with winegcc, as in the Linux build (tests/CMakeLists.txt).
QString wine_programs(const QString& relative) {
    return build_path("tests/chrome_for_wine/" + relative);
}

}  // namespace

QString linux_path(const QString& path) {
    // Exported by Wine's kernel32: the Linux path, from the process heap, of a Windows path whose folder exists.
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    static const auto unix_file_name = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unix_file_name == nullptr) throw RuntimeError("not under Wine: no Linux path for " + path);
    const std::wstring windows = QDir::toNativeSeparators(QDir::cleanPath(path)).toStdWString();
    char* found = unix_file_name(windows.c_str());
    if (found == nullptr) throw RuntimeError("no Linux path for " + path);
    const QString result = QString::fromUtf8(found);
    ::HeapFree(::GetProcessHeap(), 0, found);
    return result;
}

platform::ProcessOptions linux_program(platform::ProcessOptions options) {
    QStringList arguments{options.program};
    if (!options.environment.isEmpty()) {
        arguments = QStringList{"/usr/bin/env"};
        for (auto each = options.environment.begin(); each != options.environment.end(); ++each)
            arguments << each.key() + "=" + each.value();
        arguments << options.program;
        options.environment.clear();
    }
    options.arguments = arguments + options.arguments;
    options.program = wine_programs("bin/linux_program.exe");
    return options;
}

void make_linux_executable(const QString& path) {
    const auto result =
        platform::run_process(linux_program({.program = "chmod", .arguments = {"700", linux_path(path)}}), 60s);
    if (result.exit_code != 0) throw RuntimeError("chmod failed: " + QString::fromUtf8(result.err));
}

void remove_linux_folder(const QString& path) try {
    platform::run_process(linux_program({.program = "rm", .arguments = {"-rf", linux_path(path)}}), 60s);
} catch (const Error&) {
    // Left to the folder's owner, which deletes what it can.
}

#else

QString linux_path(const QString& path) {
    return path;
}

platform::ProcessOptions linux_program(platform::ProcessOptions options) {
    return options;
}

void remove_linux_folder(const QString&) {}

void make_linux_executable(const QString& path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

#endif

}  // namespace vantelo::test
