// A worker process as the program starts it, but with its longer pauses cut short.
// Given a job file in place of the worker switch, it plays the window: it hands that job to a worker and waits.
#include "platform/files.h"
#include "platform/system.h"
#include "publishing/worker/worker_entry.h"
#include "publishing/worker/worker_process.h"
#include "support/clocks.h"

using namespace vantelo;

namespace {

// The date stays true, because works are compared with the site's. So do the short pauses of polling loops, which
// keeps their limits long enough for a loaded machine.
class BriskClock final : public Clock {
public:
    double epoch() const override { return system_clock().epoch(); }
    Seconds monotonic() const override { return fast_.monotonic(); }
    bool wait(const Event& event, Seconds limit) override {
        return limit > 1s ? fast_.wait(event, limit) : event.wait(limit);
    }

private:
    test::FastClock fast_{10};
};

}  // namespace

int main() {
    platform::prepare_process();
    const QStringList arguments = platform::current_arguments();
    BriskClock clock;
    if (publishing::is_worker_start(arguments)) return publishing::reusable_account_worker_entry(clock);

    publishing::WorkerProcess worker;
    worker.start(platform::current_executable());
    worker.submit(publishing::decode_job(platform::read_file(arguments.last())));
    worker.process()->wait(600s);
}
