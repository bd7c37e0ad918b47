// The window's side of one worker process. Any thread may call anything; only `start` and `reap` take time.
#pragma once

#include <mutex>
#include <optional>

#include "platform/channel.h"
#include "publishing/worker/protocol.h"
#include "publishing/worker/run_signals.h"

namespace vantelo::publishing {

// Destroying it closes the channel, on which the worker stops its job and ends.
class WorkerProcess {
public:
    // Starts nothing yet, but the signals can be set and a job submitted. Throws IoError.
    WorkerProcess();
    virtual ~WorkerProcess() = default;

    // Once. `program` is the program's own executable, and gets WORKER_SWITCH. Throws IoError.
    virtual void start(const QString& program);
    // Nothing before the start.
    std::optional<platform::Process> process() const;

    const RunSignals& run_signals() const { return signals_; }

    // Jobs run one after another. False when the worker is known to be gone.
    virtual bool submit(const AccountJob& job);
    // Throws ValueError or TypeError for a message that is no event; the next call goes on after it.
    virtual std::optional<WorkerEvent> take_event(Seconds limit = 0s);

    // `notify` is called on another thread, without blocking, when an event is ready to take or the worker has ended.
    void on_event(std::function<void()> notify) { channel_.on_arrival(std::move(notify)); }

    // Nothing until the process has ended and all that it sent is ready to take. Ask before the last take_event.
    virtual std::optional<int> exit_code() const;

    // Sends the end marker, which the worker reads after the job in progress.
    void finish();
    // Stops the job, sends the end marker and gives the worker `grace` to end; then terminates it, then kills it.
    // The events that it sent can still be taken. False when it had to be forced, and may have left its Chrome.
    virtual bool reap(Seconds grace = 3s);

private:
    platform::Channel channel_;
    RunSignals signals_;
    mutable std::mutex mutex_;
    std::optional<platform::Process> process_;
};

}  // namespace vantelo::publishing
