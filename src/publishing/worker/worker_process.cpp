#include "publishing/worker/worker_process.h"

#include "publishing/worker/worker_entry.h"

namespace vantelo::publishing {

WorkerProcess::WorkerProcess() : channel_(platform::Link::create()), signals_(RunSignals::of(channel_)) {}

void WorkerProcess::start(const QString& program) {
    platform::Process started = channel_.start_child({.program = program, .arguments = {WORKER_SWITCH}});
    const std::lock_guard lock(mutex_);
    process_ = std::move(started);
}

std::optional<platform::Process> WorkerProcess::process() const {
    const std::lock_guard lock(mutex_);
    return process_;
}

bool WorkerProcess::submit(const AccountJob& job) {
    return channel_.send(encode_job(job));
}

std::optional<WorkerEvent> WorkerProcess::take_event(Seconds limit) {
    const auto message = channel_.receive(limit);
    return message ? std::optional(decode_event(*message)) : std::nullopt;
}

std::optional<int> WorkerProcess::exit_code() const {
    const auto child = process();
    return child && channel_.ended().is_set() ? child->exit_code() : std::nullopt;
}

void WorkerProcess::finish() {
    channel_.send(END_MARKER);
}

bool WorkerProcess::reap(Seconds grace) {
    signals_.stop();
    signals_.verification_event->clear();
    finish();
    const auto child = process();
    if (!child) return true;

    const bool by_itself = child->wait(grace);
    child->terminate();
    if (!child->wait(3s)) {
        child->kill();
        child->wait(2s);
    }
    channel_.ended().wait(1s);
    return by_itself;
}

}  // namespace vantelo::publishing
