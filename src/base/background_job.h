// Runs a function off the interface thread and hands its outcome back through the receiver's event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <type_traits>

#include "base/stop_token.h"

namespace vantelo {

// A handle; copies share the job, and dropping the last one does not end it. When the receiver is destroyed the work
// runs on and its reports are dropped, so the work must own what it uses and never touch the receiver:
//
//   job_ = BackgroundJob::start(this, [folder](const BackgroundJob& job) { return scan(folder, job.stop()); },
//                               [this](QStringList files) { show(files); },
//                               [this](const std::exception& error) { warn(error_message(error)); });
class BackgroundJob {
public:
    using Failed = std::function<void(const std::exception&)>;

    // A job that is not running.
    BackgroundJob() = default;

    // Call on the receiver's thread. Exactly one of `succeeded` and `failed` follows there, after a cancel too.
    template <typename Work, typename Succeeded>
    static BackgroundJob start(QObject* receiver, Work work, Succeeded succeeded, Failed failed) {
        auto run = [work = std::move(work),
                    succeeded = std::move(succeeded)](const BackgroundJob& job) mutable -> Report {
            using Result = std::invoke_result_t<Work&, const BackgroundJob&>;
            if constexpr (std::is_void_v<Result>) {
                work(job);
                return std::move(succeeded);
            } else {
                return [result = std::make_shared<Result>(work(job)), succeeded = std::move(succeeded)]() mutable {
                    succeeded(std::move(*result));
                };
            }
        };
        return launch(receiver, std::move(run), std::move(failed));
    }

    // For the work: the request to stop, and a way to run a progress report on the receiver's thread.
    const StopToken& stop() const;
    void post(std::function<void()> report) const;

    // True from the start until the outcome is handed over.
    bool running() const;
    void cancel() const;
    // Waits for the work to return; its outcome still arrives through the event loop.
    bool wait(Seconds limit) const;

    // For shutdown: every job of the process, also those whose receiver is gone.
    static void cancel_all();
    static bool wait_for_all(Seconds limit);

private:
    struct State;
    using Report = std::function<void()>;

    static BackgroundJob launch(QObject* receiver, std::function<Report(const BackgroundJob&)> run, Failed failed);

    std::shared_ptr<State> state_;
};

}  // namespace vantelo
