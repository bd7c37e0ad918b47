// A worker without a process. The test reads the jobs that it was given, and speaks for it.
#pragma once

#include <deque>
#include <mutex>

#include "publishing/worker/worker_process.h"

namespace vantelo::test {

class FakeWorker final : public publishing::WorkerProcess {
public:
    void send(publishing::WorkerEvent event) { events_.push_back(std::move(event)); }
    void die(int exit_code) { exit_code_ = exit_code; }
    // The job that arrived since the last call.
    std::optional<publishing::AccountJob> take_job() {
        const std::lock_guard lock(mutex_);
        return std::exchange(job_, {});
    }

    std::atomic<bool> fails_to_start = false;
    std::atomic<bool> reaped = false;

    void start(const QString&) override {
        if (fails_to_start) throw IoError("无法启动程序");
    }
    bool submit(const publishing::AccountJob& job) override {
        const std::lock_guard lock(mutex_);
        job_ = job;
        return true;
    }
    std::optional<publishing::WorkerEvent> take_event(Seconds) override {
        if (events_.empty()) return {};
        publishing::WorkerEvent event = std::move(events_.front());
        events_.pop_front();
        return event;
    }
    std::optional<int> exit_code() const override { return exit_code_; }
    bool reap(Seconds) override { return reaped = true; }

private:
    std::mutex mutex_;
    std::optional<publishing::AccountJob> job_;
    std::deque<publishing::WorkerEvent> events_;
    std::optional<int> exit_code_;
};

}  // namespace vantelo::test
