// Starting a child process and following it. A child inherits the environment and nothing else.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "base/stop_token.h"

namespace vantelo::platform {

using ProcessId = qint64;
// A file descriptor, or a Windows handle.
using NativeHandle = qintptr;

enum class Output {
    Discard,
    // Both streams, kept apart or as one in `out`. The child stalls unless somebody reads them.
    Capture,
    CaptureMerged,
};

struct ProcessOptions {
    // A path, or a name to look up on PATH. No shell is involved.
    QString program;
    QStringList arguments;
    QString working_dir;
    // Added to the inherited variables.
    QMap<QString, QString> environment;
    Output output = Output::Discard;
    // Cut loose from this program's terminal and process group, so that it can outlive the program.
    bool detached = false;
    // Ends when this program ends, however it ends, kill -9 included. On Windows everything that it starts ends with
    // it; on Linux it is asked to end with SIGTERM and has to end its own children, as Chrome does.
    bool ends_with_this_process = false;
};

struct ProcessOutput {
    QByteArray out;
    QByteArray err;
    // Both streams are closed; nothing more will come.
    bool ended = false;
};

// Copies share the process. Dropping the last one leaves it running. Any thread may call, but only one may read.
class Process {
public:
    // Throws FileNotFoundError, AccessDeniedError or IoError. `handles` is for Link.
    static Process start(const ProcessOptions& options, const std::vector<NativeHandle>& handles = {});

    ProcessId id() const;
    bool running() const { return !exit_code(); }
    // Nothing while it runs; minus the signal's number when a signal ended it.
    std::optional<int> exit_code() const;
    // True once it has ended.
    bool wait(Seconds limit) const;

    // Both do nothing once it has ended.
    void terminate() const;
    void kill() const;

    // What has arrived, after waiting at most `limit` for the first byte.
    ProcessOutput read(Seconds limit) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

struct ProcessResult {
    int exit_code = 0;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and captures its output. Kills it and throws TimeoutError or StoppedError otherwise.
ProcessResult run_process(ProcessOptions options, Seconds limit, const StopToken& stop = {});

}  // namespace vantelo::platform
