#include "shell/shutdown.h"

namespace vantelo::shell {

void Shutdown::run() {
    std::exception_ptr first_failure;
    for (const auto& [stage, step] : std::exchange(steps_, {})) {
        try {
            step();
        } catch (...) {
            if (!first_failure) first_failure = std::current_exception();
        }
    }
    if (first_failure) std::rethrow_exception(first_failure);
}

void stop_for_shutdown(const BackgroundJob& job) {
    if (!job.running()) return;
    job.cancel();
    job.wait(6s);
}

}  // namespace vantelo::shell
