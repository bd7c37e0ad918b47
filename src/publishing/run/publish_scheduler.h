// Runs account jobs: puts together the real browser, stores and page routines, and hands them to run_account.
#pragma once

#include "publishing/worker/run_signals.h"
#include "publishing/worker/worker_progress_store.h"

namespace vantelo::publishing {

class PublishScheduler {
public:
    PublishScheduler(EventSink sink, RunSignals run_signals, Clock& clock)
        : sink_(std::move(sink)), signals_(std::move(run_signals)), clock_(clock) {}

    // On the calling thread. Nothing when the workbook no longer exists. Throws what keeps the run from reaching its
    // first row; its Chrome is closed either way.
    std::optional<RunResult> run(const AccountJob& job) const;

private:
    EventSink sink_;
    RunSignals signals_;
    Clock& clock_;
};

}  // namespace vantelo::publishing
