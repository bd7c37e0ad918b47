#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <cmath>
#include <csignal>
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

// The child's descriptor N is `descriptors[N]`, or the null device where that is negative. It gets no others.
pid_t spawn(const ProcessOptions& options, const std::vector<int>& descriptors) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const auto release = qScopeGuard([&] {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    });

    // Sources are moved above the targets first, so that no target overwrites a later source.
    const int count = static_cast<int>(descriptors.size());
    std::vector<Descriptor> sources;
    for (int target = 0; target < count; ++target) {
        if (descriptors[target] < 0) {
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_RDWR, 0);
            continue;
        }
        const Descriptor& source = sources.emplace_back(::fcntl(descriptors[target], F_DUPFD_CLOEXEC, count));
        if (!source) posix::throw_errno("无法启动", options.program);
        posix_spawn_file_actions_adddup2(&actions, source.get(), target);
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
    process.state_->id = spawn(options, descriptors);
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
