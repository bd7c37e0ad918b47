#include "platform/fault_handler.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstring>

#include "platform/posix/support.h"

// All but the installation runs inside signal handlers, and so neither allocates nor locks.
namespace vantelo::platform {
namespace {

constexpr std::pair<int, const char*> FAULTS[] = {
    {SIGSEGV, "Segmentation fault"},      {SIGBUS, "Bus error"}, {SIGILL, "Illegal instruction"},
    {SIGFPE, "Floating-point exception"}, {SIGABRT, "Aborted"},
};
// Asks a thread to write its own stack.
constexpr int STACK_REQUEST = SIGUSR2;
constexpr int STACK_WAIT_MILLISECONDS = 1000;

int log_file = -1;
std::atomic_flag fault_in_hand;
std::atomic<pid_t> last_written_thread = 0;

void write_text(std::string_view text) {
    [[maybe_unused]] const auto written = ::write(log_file, text.data(), text.size());
}

void write_own_stack(int) {
    char digits[16];
    write_text("\nThread ");
    write_text({digits, std::to_chars(digits, std::end(digits), ::gettid()).ptr});
    write_text(":\n");
    void* frames[128];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, std::size(frames)), log_file);
    last_written_thread = ::gettid();
}

void request_stack(pid_t thread) {
    if (thread == 0 || thread == ::gettid() || ::tgkill(::getpid(), thread, STACK_REQUEST) != 0) return;
    for (int waited = 0; last_written_thread != thread && waited < STACK_WAIT_MILLISECONDS; ++waited) ::usleep(1000);
}

void write_other_stacks() {
    struct sigaction action {};
    action.sa_handler = write_own_stack;
    action.sa_flags = SA_RESTART;
    ::sigaction(STACK_REQUEST, &action, nullptr);

    const int threads = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY);
    alignas(dirent64) char entries[4096];
    for (ssize_t size; (size = ::getdents64(threads, entries, sizeof entries)) > 0;) {
        for (ssize_t offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
            pid_t thread = 0;
            std::from_chars(entry->d_name, entry->d_name + std::strlen(entry->d_name), thread);
            request_stack(thread);
            offset += entry->d_reclen;
        }
    }
}

void handle_fault(int number) {
    // A second thread that faults meanwhile only has to keep still.
    while (fault_in_hand.test_and_set()) ::pause();
    write_text("Fatal error: ");
    for (const auto& [fault, name] : FAULTS) {
        if (fault == number) write_text(name);
    }
    write_own_stack(number);
    write_other_stacks();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

}  // namespace

void install_fault_handler(const QString& log_path) {
    static posix::Descriptor file;
    file = posix::open_file(log_path, O_WRONLY | O_APPEND | O_CREAT);
    log_file = file.get();
    // The first call loads the unwinder, which a handler could not do.
    void* frame = nullptr;
    ::backtrace(&frame, 1);

    // For the main thread's stack overflow.
    static char spare_stack[1 << 17];
    const stack_t stack{.ss_sp = spare_stack, .ss_size = sizeof spare_stack};
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = handle_fault;
    action.sa_flags = SA_ONSTACK;
    for (const auto& [fault, name] : FAULTS) sigaddset(&action.sa_mask, fault);
    for (const auto& [fault, name] : FAULTS) ::sigaction(fault, &action, nullptr);
}

}  // namespace vantelo::platform
