#include "platform/process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <mutex>
#include <thread>

#include "base/clock.h"
#include "platform/windows/support.h"

namespace vantelo::platform {
namespace {

using windows::Handle;
using windows::wide;

// A handle is inheritable only while its own child starts, so that no other child takes it along. The lock also
// covers a system that ignores the list of handles to inherit.
std::mutex inheritance_mutex;

constexpr DWORD TERMINATED_EXIT_CODE = 1;

// The program as CreateProcess takes it: an existing file, with ".exe" added where the name lacks it.
QString find_program(const QString& program) {
    if (program.contains('/') || program.contains('\\')) {
        for (const QString& candidate : {program, program + ".exe"}) {
            if (QFileInfo(candidate).isFile()) return QDir::toNativeSeparators(QFileInfo(candidate).absoluteFilePath());
        }
        return QDir::toNativeSeparators(program);
    }
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) windows::throw_system_error("无法启动", program, ERROR_FILE_NOT_FOUND);
    return QDir::toNativeSeparators(found);
}

// Quoted so that the child's CommandLineToArgvW, and every C runtime, gives back the same texts.
QString quote(const QString& argument) {
    const bool plain = std::none_of(argument.begin(), argument.end(), [](QChar c) { return c.isSpace() || c == '"'; });
    if (!argument.isEmpty() && plain) return argument;
    // Backslashes count double before a quote, the closing one included.
    QString quoted = "\"";
    int backslashes = 0;
    for (const QChar letter : argument) {
        if (letter == '\\') {
            ++backslashes;
            continue;
        }
        quoted += QString(letter == '"' ? backslashes * 2 + 1 : backslashes, '\\') + letter;
        backslashes = 0;
    }
    return quoted + QString(backslashes * 2, '\\') + '"';
}

std::wstring command_line(const ProcessOptions& options) {
    QStringList words = {quote(options.program)};
    for (const QString& argument : options.arguments) words.append(quote(argument));
    return wide(words.join(' '));
}

// "NAME=value" texts, each ended by a zero, and one more zero at the end.
std::wstring environment_block(const ProcessOptions& options) {
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : options.environment.keys()) environment.insert(name, options.environment[name]);
    std::wstring block;
    for (const QString& entry : environment.toStringList()) block += wide(entry) + L'\0';
    return block + L'\0';
}

Handle open_null_device() {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    Handle device(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                OPEN_EXISTING, 0, nullptr));
    if (!device) windows::throw_system_error("无法打开", "NUL");
    return device;
}

struct Pipe {
    void open() {
        HANDLE ends[2];
        if (!::CreatePipe(&ends[0], &ends[1], nullptr, 0)) windows::throw_system_error("无法创建", "管道");
        reading = Handle(ends[0]);
        writing = Handle(ends[1]);
    }
    Handle reading;
    Handle writing;
};

// Marks the handles inheritable and lists them as the only ones that the child gets.
class Inheritance {
public:
    explicit Inheritance(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        std::ranges::sort(handles_);
        handles_.erase(std::unique(handles_.begin(), handles_.end()), handles_.end());
        for (const HANDLE handle : handles_) ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
        if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size) ||
            !::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                         handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            windows::throw_system_error("无法创建", "进程属性");
        }
    }
    ~Inheritance() {
        if (list_) ::DeleteProcThreadAttributeList(list_);
        for (const HANDLE handle : handles_) ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }

private:
    std::vector<HANDLE> handles_;
    std::vector<char> buffer_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// No console window ever opens. A detached child leaves our job, where the job lets it.
PROCESS_INFORMATION create_process(const ProcessOptions& options, HANDLE input, HANDLE output, HANDLE error,
                                   const std::vector<HANDLE>& handles) {
    const std::wstring program = wide(find_program(options.program));
    std::wstring command = command_line(options);
    std::wstring environment = environment_block(options);
    const std::wstring folder = wide(QDir::toNativeSeparators(options.working_dir));

    const std::lock_guard lock(inheritance_mutex);
    std::vector<HANDLE> inherited = {input, output, error};
    inherited.insert(inherited.end(), handles.begin(), handles.end());
    const Inheritance inheritance(inherited);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = error;
    startup.lpAttributeList = inheritance.list();

    DWORD flags = CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW;
    if (options.detached) flags |= CREATE_NEW_PROCESS_GROUP | CREATE_BREAKAWAY_FROM_JOB;
    // It joins our job before it runs, so nothing that it starts can escape.
    if (options.ends_with_this_process) flags |= CREATE_SUSPENDED;
    PROCESS_INFORMATION started{};
    const auto attempt = [&] {
        return ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, flags, environment.data(),
                                folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &started);
    };
    bool created = attempt();
    if (!created && ::GetLastError() == ERROR_ACCESS_DENIED && (flags & CREATE_BREAKAWAY_FROM_JOB)) {
        flags &= ~CREATE_BREAKAWAY_FROM_JOB;  // our job keeps its children
        created = attempt();
    }
    if (!created) windows::throw_system_error("无法启动", options.program);
    return started;
}

// Takes what the pipe holds without blocking. A pipe whose writers have all gone is closed.
QByteArray read_ready(Handle& pipe) {
    DWORD available = 0;
    if (!pipe) return {};
    if (!::PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &available, nullptr)) {
        pipe.close();
        return {};
    }
    QByteArray bytes(static_cast<int>(std::min<DWORD>(available, 64 * 1024)), Qt::Uninitialized);
    DWORD count = 0;
    if (available > 0 && !::ReadFile(pipe.get(), bytes.data(), bytes.size(), &count, nullptr)) pipe.close();
    bytes.truncate(static_cast<int>(count));
    return bytes;
}

// A child that could not join would outlive us, so it does not run at all.
void join_own_job(const ProcessOptions& options, const PROCESS_INFORMATION& started) {
    const HANDLE job = windows::own_job();
    if (job && ::AssignProcessToJobObject(job, started.hProcess) && ::ResumeThread(started.hThread) != DWORD(-1))
        return;
    const DWORD code = job ? ::GetLastError() : ERROR_NOT_SUPPORTED;
    ::TerminateProcess(started.hProcess, TERMINATED_EXIT_CODE);
    ::CloseHandle(started.hProcess);
    windows::throw_system_error("无法启动", options.program, code);
}

}  // namespace

struct Process::State {
    bool ended() const { return ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; }

    // Holding the handle keeps the id from passing to another process.
    Handle process;
    DWORD id = 0;
    Handle out;
    Handle err;
};

Process Process::start(const ProcessOptions& options, const std::vector<NativeHandle>& handles) {
    const Handle null_device = open_null_device();
    Pipe out;
    Pipe err;
    if (options.output != Output::Discard) out.open();
    if (options.output == Output::Capture) err.open();
    const HANDLE output = out.writing ? out.writing.get() : null_device.get();
    const HANDLE error = err.writing ? err.writing.get() : output;
    std::vector<HANDLE> passed;
    for (const NativeHandle handle : handles) passed.push_back(reinterpret_cast<HANDLE>(handle));

    const PROCESS_INFORMATION started = create_process(options, null_device.get(), output, error, passed);
    const Handle thread(started.hThread);
    if (options.ends_with_this_process) join_own_job(options, started);
    Process process;
    process.state_ = std::make_shared<State>();
    process.state_->process = Handle(started.hProcess);
    process.state_->id = started.dwProcessId;
    process.state_->out = std::move(out.reading);
    process.state_->err = std::move(err.reading);
    return process;
}

ProcessId Process::id() const {
    return state_->id;
}

std::optional<int> Process::exit_code() const {
    DWORD code = 0;
    if (!state_->ended() || !::GetExitCodeProcess(state_->process.get(), &code)) return std::nullopt;
    return static_cast<int>(code);
}

bool Process::wait(Seconds limit) const {
    for (const Deadline deadline(limit);;) {
        const DWORD result = ::WaitForSingleObject(state_->process.get(), windows::milliseconds(deadline.remaining()));
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_TIMEOUT || deadline.expired()) return false;
    }
}

void Process::terminate() const {
    if (state_->ended() || windows::close_windows_of(state_->id)) return;
    ::TerminateProcess(state_->process.get(), TERMINATED_EXIT_CODE);
}

void Process::kill() const {
    if (!state_->ended()) ::TerminateProcess(state_->process.get(), TERMINATED_EXIT_CODE);
}

ProcessOutput Process::read(Seconds limit) const {
    ProcessOutput output;
    // Anonymous pipes cannot be waited for, so they are looked at in shorter and shorter turns.
    const Deadline deadline(limit);
    for (Seconds pause = 1ms;; pause = std::min<Seconds>(pause * 2, 20ms)) {
        output.out += read_ready(state_->out);
        output.err += read_ready(state_->err);
        output.ended = !state_->out && !state_->err;
        if (!output.out.isEmpty() || !output.err.isEmpty() || output.ended || deadline.expired()) return output;
        std::this_thread::sleep_for(std::min(pause, deadline.remaining()));
    }
}

}  // namespace vantelo::platform
