// What the Windows sources share: handles, wide texts and paths, and system errors as exceptions.
#pragma once

#include <windows.h>
#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <utility>

#include "base/event.h"

namespace vantelo::platform::windows {

// Owns a kernel handle. Both null and INVALID_HANDLE_VALUE count as none.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Handle() { close(); }

    void close() {
        if (handle_) ::CloseHandle(std::exchange(handle_, nullptr));
    }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

std::wstring wide(const QString& text);
QString from_wide(const wchar_t* text, qsizetype size = -1);

// Absolute, with backslashes and the long-path prefix, so that no call stops at 260 characters.
std::wstring native_path(const QString& path);
// The prefix taken off again, with forward slashes.
QString from_native_path(const wchar_t* path, qsizetype size = -1);

// Whether the process's token names the user of ours. False when its token is kept from us.
bool runs_as_current_user(HANDLE process);

// Asks the visible windows of a process to close, as the operator would. False when it has none.
bool close_windows_of(DWORD process_id);

// The job whose processes, and theirs, end when this process ends, however it ends. A child may leave it only by asking
// to, as the update program does. Null when the system gave none.
HANDLE own_job();

// Milliseconds for a wait of the system, where INFINITE is one more than the longest.
DWORD milliseconds(Seconds limit);

// The symbol table that the GNU linker leaves in the file of a module, by distance from the module's start.
class ModuleSymbols {
public:
    explicit ModuleSymbols(HMODULE module);
    // The compiler's symbol of the function that begins nearest below the offset, or "". Allocates nothing.
    const char* name_at(quintptr offset) const;

private:
    static QByteArray read_table(HMODULE module, const IMAGE_FILE_HEADER& header);
    std::map<quintptr, QByteArray> symbols_;
};

// The system's own sentence for `code`, in the language of the system.
QString system_message(DWORD code);
// Throws the kind of IoError that fits `code`, reading "{action} {subject}：{reason}".
[[noreturn]] void throw_system_error(const char* action, const QString& subject, DWORD code = ::GetLastError());

}  // namespace vantelo::platform::windows
