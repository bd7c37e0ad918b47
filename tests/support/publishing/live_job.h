// A job for a real worker process, with real Chromium against the stand-in creator centre.
#pragma once

#include "publishing/worker/worker_process.h"
#include "standin/creator_centre/creator_centre.h"
#include "support/publishing/account_profiles.h"
#include "support/publishing/job_fixture.h"

namespace vantelo::test {

// The account's profile is new, and its cookie backup logs it in.
class LiveJob : public JobFixture {
public:
    LiveJob();
    // Leaves no worker and no Chromium behind.
    ~LiveJob();

    void submit();
    // Takes the worker's events until `condition` holds. Throws TimeoutError, with the log.
    void pump_until(const std::function<bool()>& condition);
    void await_log(const QString& text);
    // Of the job submitted last. Throws RuntimeError when it failed.
    publishing::RunResult await_result();
    publishing::RunResult run();

    // The video of every publish click that the site received, in order.
    QStringList submitted() const;
    std::vector<platform::ProcessId> chromium_processes() const;

    CreatorCentre centre;
    publishing::WorkerProcess worker;

private:
    DebugPortLease ports_;
    size_t earlier_results_ = 0;
};

}  // namespace vantelo::test
