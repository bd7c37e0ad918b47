#include "platform/process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <future>
#include <thread>

#include "base/clock.h"
#include "platform/posix/support.h"

namespace vantelo::platform {
namespace {

using posix::Descriptor;

// The NULL-terminated array of C texts that exec takes.
class CStrings {
public:
    explicit CStrings(const QStringList& texts) {
        for (const QString& text : texts) bytes_.append(text.toUtf8());
        for (QByteArray& entry : bytes_) pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
    }
    char* const* get() const { return pointers_.data(); }

private:
    QByteArrayList bytes_;
    std::vector<char*> pointers_;
};

struct Pipe {
    void open() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) posix::throw_errno("无法创建", "管道");
        reading = Descriptor(ends[0]);
        writing = Descriptor(ends[1]);
    }
    Descriptor reading;
    Descriptor writing;
};

QStringList child_environment(const ProcessOptions& options) {
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : options.environment.keys()) environment.insert(name, options.environment[name]);
    return environment.toStringList();
}

// The child's descriptor N is `descriptors[N]`, or the null device where that is negative. The sources are copied
// above the targets first, so that no target overwrites a later source.
std::vector<Descriptor> copy_sources(const ProcessOptions& options, const std::vector<int>& descriptors) {
    std::vector<Descriptor> sources;
    for (const int source : descriptors) {
        if (source < 0) {
            sources.emplace_back();
            continue;
        }
        const Descriptor& copy = sources.emplace_back(::fcntl(source, F_DUPFD_CLOEXEC, int(descriptors.size())));
        if (!copy) posix::throw_errno("无法启动", options.program);
    }
    return sources;
}

// The child gets no other descriptor.
pid_t spawn(const ProcessOptions& options, const std::vector<int>& descriptors) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const auto release = qScopeGuard([&] {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    });

    const std::vector<Descriptor> sources = copy_sources(options, descriptors);
    const int count = static_cast<int>(descriptors.size());
    for (int target = 0; target < count; ++target) {
        if (sources[target]) {
            posix_spawn_file_actions_adddup2(&actions, sources[target].get(), target);
        } else {
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_RDWR, 0);
        }
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, count);
    if (!options.working_dir.isEmpty()) {
        posix_spawn_file_actions_addchdir_np(&actions, qUtf8Printable(options.working_dir));
    }

    sigset_t signal_set;
    sigemptyset(&signal_set);
    posix_spawnattr_setsigmask(&attributes, &signal_set);
    sigfillset(&signal_set);
    posix_spawnattr_setsigdefault(&attributes, &signal_set);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | (options.detached ? POSIX_SPAWN_SETSID : 0));

    const CStrings arguments(QStringList{options.program} + options.arguments);
    const CStrings environment(child_environment(options));
    pid_t id = 0;
    const int error = posix_spawnp(&id, arguments.get()[0], &actions, &attributes, arguments.get(), environment.get());
    if (error != 0) posix::throw_errno("无法启动", options.program, error);
    return id;
}

// The system sends a child the signal that it asked for when the thread that started it ends, not the process. So one
// thread starts every such child, and it lives as long as the process does.
class LifelongThread {
public:
    static pid_t run(std::function<pid_t()> work) {
        static LifelongThread* const thread = new LifelongThread;
        std::packaged_task<pid_t()> task(std::move(work));
        std::future<pid_t> result = task.get_future();
        {
            const std::lock_guard lock(thread->mutex_);
            thread->tasks_.push_back(std::move(task));
        }
        thread->wake_.notify_one();
        return result.get();
    }

private:
    LifelongThread() {
        std::thread([this] {
            for (;;) {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !tasks_.empty(); });
                std::packaged_task<pid_t()> task = std::move(tasks_.front());
                tasks_.pop_front();
                lock.unlock();
                task();
            }
        }).detach();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<pid_t()>> tasks_;
};

// All that the child needs, made beforehand: between fork and exec it may only make calls that allocate nothing.
struct ChildPlan {
    QByteArray program;
    QByteArray working_dir;
    bool detached = false;
    pid_t parent = 0;
    std::vector<Descriptor> sources;
    int report = -1;
};

[[noreturn]] void report_failure(int report) {
    const int code = errno;
    TEMP_FAILURE_RETRY(::write(report, &code, sizeof code));
    ::_exit(127);
}

[[noreturn]] void become_child(const ChildPlan& plan, char* const* arguments, char* const* environment) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) ::sigaction(number, &default_action, nullptr);
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) report_failure(plan.report);
    // We may have ended before the request was made.
    if (::getppid() != plan.parent) ::_exit(127);
    if (plan.detached && ::setsid() < 0) report_failure(plan.report);
    const int count = static_cast<int>(plan.sources.size());
    for (int target = 0; target < count; ++target) {
        const int source = plan.sources[target] ? plan.sources[target].get() : ::open("/dev/null", O_RDWR);
        if (source < 0 || ::dup2(source, target) < 0) report_failure(plan.report);
    }
    // Marked rather than closed, so that a failed exec can still be reported.
    if (::close_range(count, ~0U, CLOSE_RANGE_CLOEXEC) != 0) report_failure(plan.report);
    if (!plan.working_dir.isEmpty() && ::chdir(plan.working_dir.constData()) != 0) report_failure(plan.report);
    sigset_t nothing;
    sigemptyset(&nothing);
    ::sigprocmask(SIG_SETMASK, &nothing, nullptr);
    ::execve(plan.program.constData(), arguments, environment);
    report_failure(plan.report);
}

pid_t spawn_ending_with_us(const ProcessOptions& options, const std::vector<int>& descriptors) {
    const QString program =
        options.program.contains('/') ? options.program : QStandardPaths::findExecutable(options.program);
    if (program.isEmpty()) posix::throw_errno("无法启动", options.program, ENOENT);
    const CStrings arguments(QStringList{options.program} + options.arguments);
    const CStrings environment(child_environment(options));
    ChildPlan plan{.program = program.toUtf8(),
                   .working_dir = options.working_dir.toUtf8(),
                   .detached = options.detached,
                   .parent = ::getpid(),
                   .sources = copy_sources(options, descriptors)};
    Pipe report;
    report.open();
    // Above every target, where the child's own descriptors cannot overwrite it.
    Descriptor report_end(::fcntl(report.writing.get(), F_DUPFD_CLOEXEC, int(descriptors.size())));
    if (!report_end) posix::throw_errno("无法启动", options.program);
    report.writing.close();
    plan.report = report_end.get();

    const pid_t id = LifelongThread::run([&] {
        // No handler of ours may run in the child before exec.
        sigset_t all, previous;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &previous);
        const pid_t child = ::fork();
        if (child == 0) become_child(plan, arguments.get(), environment.get());
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (child < 0) posix::throw_errno("无法启动", options.program, error);
        return child;
    });

    report_end.close();
    int error = 0;
    if (TEMP_FAILURE_RETRY(::read(report.reading.get(), &error, sizeof error)) == sizeof error) {
        TEMP_FAILURE_RETRY(::waitpid(id, nullptr, 0));
        posix::throw_errno("无法启动", options.program, error);
    }
    return id;
}

QByteArray read_ready(Descriptor& stream, const pollfd& polled) {
    if (polled.revents == 0) return {};
    char buffer[64 * 1024];
    const ssize_t count = TEMP_FAILURE_RETRY(::read(stream.get(), buffer, sizeof buffer));
    if (count > 0) return QByteArray(buffer, static_cast<int>(count));
    stream.close();
    return {};
}

}  // namespace

struct Process::State {
    ~State() {
        // Somebody has to collect the exit status, or the child stays in the process table.
        if (id > 0 && !poll_exit()) std::thread([id = id] { TEMP_FAILURE_RETRY(::waitpid(id, nullptr, 0)); }).detach();
    }

    std::optional<int> poll_exit() {
        int status = 0;
        if (!exit_code && ::waitpid(id, &status, WNOHANG) == id) {
            exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        return exit_code;
    }

    // Until the exit is collected the id cannot pass to another process.
    void send(int signal) {
        const std::lock_guard lock(mutex);
        if (!poll_exit()) ::kill(id, signal);
    }

    pid_t id = 0;
    Descriptor out;
    Descriptor err;
    std::mutex mutex;
    std::optional<int> exit_code;
};

Process Process::start(const ProcessOptions& options, const std::vector<NativeHandle>& handles) {
    Pipe out;
    Pipe err;
    if (options.output != Output::Discard) out.open();
    if (options.output == Output::Capture) err.open();
    std::vector<int> descriptors = {-1, out.writing.get(), err.writing ? err.writing.get() : out.writing.get()};
    descriptors.insert(descriptors.end(), handles.begin(), handles.end());

    Process process;
    process.state_ = std::make_shared<State>();
    process.state_->id =
        options.ends_with_this_process ? spawn_ending_with_us(options, descriptors) : spawn(options, descriptors);
    process.state_->out = std::move(out.reading);
    process.state_->err = std::move(err.reading);
    return process;
}

ProcessId Process::id() const {
    return state_->id;
}

std::optional<int> Process::exit_code() const {
    const std::lock_guard lock(state_->mutex);
    return state_->poll_exit();
}

bool Process::wait(Seconds limit) const {
    const Deadline deadline(limit);
    for (Seconds pause = 1ms; running(); pause = std::min<Seconds>(pause * 2, 20ms)) {
        if (deadline.expired()) return false;
        std::this_thread::sleep_for(std::min(pause, deadline.remaining()));
    }
    return true;
}

void Process::terminate() const {
    state_->send(SIGTERM);
}

void Process::kill() const {
    state_->send(SIGKILL);
}

ProcessOutput Process::read(Seconds limit) const {
    ProcessOutput output;
    pollfd streams[] = {{state_->out.get(), POLLIN, 0}, {state_->err.get(), POLLIN, 0}};
    const int milliseconds = static_cast<int>(std::ceil(std::clamp<Seconds>(limit, 0s, 24h).count() * 1000));
    if ((state_->out || state_->err) && ::poll(streams, 2, milliseconds) > 0) {
        output.out = read_ready(state_->out, streams[0]);
        output.err = read_ready(state_->err, streams[1]);
    }
    output.ended = !state_->out && !state_->err;
    return output;
}

}  // namespace vantelo::platform
