// One update from its start to its end. Any failure leaves the previous program and the user's data in place.
#pragma once

#include <optional>

#include "updater/files.h"
#include "updater/report.h"

namespace vantelo::updater {

struct UpdateOptions {
    QString package;
    // Resolved.
    QString install_dir;
    qint64 parent_pid = 0;
    int current_code = 0;

    Milliseconds parent_limit = 60s;
    Milliseconds retry_time = 60s;
    Milliseconds health_check_limit = 90s;
};

// From the command line, the program first. Nothing when it is invalid.
std::optional<UpdateOptions> parse_options(const QStringList& arguments);

// Waits for the main program, applies the package and cleans up. Returns the program to start.
QString run_update(const UpdateOptions& options, const ProgressCallback& progress);

}  // namespace vantelo::updater
