// The body of a worker process. `main` asks is_worker_start before it creates any QApplication.
#pragma once

#include <QByteArray>
#include <QStringList>

#include "base/clock.h"

namespace vantelo::publishing {

inline const QString WORKER_SWITCH = "--internal-account-worker";
// The message that takes the place of a job and ends the worker.
inline const QByteArray END_MARKER = "end";

inline bool is_worker_start(const QStringList& arguments) {
    return arguments.contains(WORKER_SWITCH);
}

// Runs the parent's jobs one after another, until the end marker comes or the parent is gone. Returns the exit code.
int reusable_account_worker_entry(Clock& clock = system_clock());

}  // namespace vantelo::publishing
