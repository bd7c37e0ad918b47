// The other processes of an update: the old program, its leftovers, and the new build.
#pragma once

#include <set>

#include "updater/files.h"
#include "updater/os.h"
#include "updater/report.h"

namespace vantelo::updater {

// An id of 0 or less waits for nothing. Throws UpdateApplyError when the time is up.
void wait_for_parent(os::ProcessId id, Milliseconds limit, const ProgressCallback& progress);

// Ends every process whose program or working folder lies in the installation, except this one and `protected_ids`.
// Returns those that were asked to end.
std::vector<os::ProcessId> terminate_install_processes(const QString& install_dir,
                                                       const std::set<os::ProcessId>& protected_ids);

// Has the new build check itself on the real user data. It has ended when this returns or throws.
void validate_updated_application(const QString& launch_path, const QString& install_dir, int expected_code,
                                  Milliseconds limit);

// Does not wait. Throws SystemError.
void launch_application(const QString& path, const QString& install_dir);

}  // namespace vantelo::updater
