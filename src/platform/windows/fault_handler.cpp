#include "platform/fault_handler.h"

// Before the headers that build on its types.
#include <windows.h>

#include <tlhelp32.h>
#include <atomic>
#include <charconv>
#include <csignal>
#include <string_view>

#include "platform/windows/support.h"

// All but the installation runs while the process is dying, and so allocates nothing: the heap may be what broke.
namespace vantelo::platform {
namespace {

constexpr std::pair<DWORD, const char*> FAULTS[] = {
    {EXCEPTION_ACCESS_VIOLATION, "Segmentation fault (access violation)"},
    {EXCEPTION_IN_PAGE_ERROR, "In-page error"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "Illegal instruction"},
    {EXCEPTION_PRIV_INSTRUCTION, "Privileged instruction"},
    {EXCEPTION_STACK_OVERFLOW, "Stack overflow"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "Floating-point exception"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "Floating-point exception"},
    {EXCEPTION_FLT_INVALID_OPERATION, "Floating-point exception"},
};
// What the C runtime's raise() sends, which never becomes an exception of the system.
constexpr std::pair<int, const char*> SIGNALS[] = {
    {SIGSEGV, "Segmentation fault"},
    {SIGILL, "Illegal instruction"},
    {SIGFPE, "Floating-point exception"},
    {SIGABRT, "Aborted"},
};
constexpr int MAX_FRAMES = 128;
// Room for the handler when the fault is an overflow of the stack.
constexpr ULONG SPARE_STACK = 64 * 1024;

HANDLE log_file = nullptr;
// Read at the installation, so that the frames of the program itself are named without allocating.
HMODULE program = nullptr;
const windows::ModuleSymbols* program_symbols = nullptr;
std::atomic_flag fault_in_hand;

void write_text(std::string_view text) {
    DWORD written = 0;
    ::WriteFile(log_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void write_number(quint64 number, int base) {
    char digits[24];
    write_text({digits, std::to_chars(digits, std::end(digits), number, base).ptr});
}

// "module.exe+0x1a2b [0x7ff6...] symbol", the symbol as the compiler wrote it.
void write_frame(DWORD64 address) {
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH];
    char name[MAX_PATH * 3];
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(address), &module);
    const DWORD length = module ? ::GetModuleFileNameW(module, path, MAX_PATH) : 0;
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), name, sizeof name, nullptr, nullptr);
    const std::string_view full(name, size > 0 ? size : 0);
    write_text("  ");
    write_text(full.empty() ? "??" : full.substr(full.find_last_of('\\') + 1));
    write_text("+0x");
    write_number(address - reinterpret_cast<DWORD64>(module), 16);
    write_text(" [0x");
    write_number(address, 16);
    write_text("]");
    if (module == program && program_symbols) {
        write_text(" ");
        write_text(program_symbols->name_at(address - reinterpret_cast<DWORD64>(module)));
    }
    write_text("\n");
}

// Walks the unwind tables from the given registers, as the system itself does for an exception.
void write_stack(DWORD thread, CONTEXT context) {
    write_text("\nThread ");
    write_number(thread, 10);
    write_text(":\n");
    for (int depth = 0; depth < MAX_FRAMES && context.Rip != 0; ++depth) {
        write_frame(context.Rip);
        DWORD64 image_base = 0;
        const PRUNTIME_FUNCTION function = ::RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
        if (!function) {  // a leaf function: the return address is on top of the stack
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
            continue;
        }
        void* handler_data = nullptr;
        DWORD64 frame = 0;
        ::RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data, &frame,
                           nullptr);
    }
}

// The other threads are stopped and stay so: the process is about to die.
void write_other_stacks() {
    const DWORD process = ::GetCurrentProcessId();
    const DWORD self = ::GetCurrentThreadId();
    const HANDLE list = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{.dwSize = sizeof(THREADENTRY32)};
    for (bool more = ::Thread32First(list, &entry); more; more = ::Thread32Next(list, &entry)) {
        if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self) continue;
        const HANDLE thread = ::OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, entry.th32ThreadID);
        CONTEXT context{.ContextFlags = CONTEXT_FULL};
        if (thread && ::SuspendThread(thread) != static_cast<DWORD>(-1) && ::GetThreadContext(thread, &context)) {
            write_stack(entry.th32ThreadID, context);
        }
        if (thread) ::CloseHandle(thread);
    }
    ::CloseHandle(list);
}

void write_fault(const char* kind, DWORD code, const CONTEXT& context) {
    // A second thread that faults meanwhile only has to keep still.
    while (fault_in_hand.test_and_set()) ::Sleep(INFINITE);
    write_text("Fatal error: ");
    write_text(kind);
    if (code != 0) {
        write_text(" (0x");
        write_number(code, 16);
        write_text(")");
    }
    write_stack(::GetCurrentThreadId(), context);
    write_other_stacks();
}

const char* kind_of(DWORD code) {
    for (const auto& [fault, name] : FAULTS) {
        if (fault == code) return name;
    }
    return "Exception";
}

// Death follows as it would have: the system's own handling goes on.
LONG WINAPI handle_exception(EXCEPTION_POINTERS* exception) {
    write_fault(kind_of(exception->ExceptionRecord->ExceptionCode), exception->ExceptionRecord->ExceptionCode,
                *exception->ContextRecord);
    return EXCEPTION_CONTINUE_SEARCH;
}

void handle_signal(int number) {
    CONTEXT context{};
    ::RtlCaptureContext(&context);
    for (const auto& [signal, name] : SIGNALS) {
        if (signal == number) write_fault(name, 0, context);
    }
    std::signal(number, SIG_DFL);
    std::raise(number);
}

}  // namespace

void install_fault_handler(const QString& log_path) {
    static windows::Handle file;
    file = windows::Handle(::CreateFileW(windows::native_path(log_path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) windows::throw_system_error("无法打开", log_path);
    log_file = file.get();
    program = ::GetModuleHandleW(nullptr);
    static const windows::ModuleSymbols symbols(program);
    program_symbols = &symbols;

    ULONG spare = SPARE_STACK;
    ::SetThreadStackGuarantee(&spare);
    ::SetUnhandledExceptionFilter(handle_exception);
    for (const auto& [signal, name] : SIGNALS) std::signal(signal, handle_signal);
}

}  // namespace vantelo::platform
