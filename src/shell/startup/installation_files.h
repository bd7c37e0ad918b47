// Puts the installation folder in order at start: the program's own name, its assets, leftovers of updates.
#pragma once

#include "base/clock.h"
#include "shell/app_paths.h"

namespace vantelo::shell {

// An update may deliver the program under a versioned name. That copy makes itself the canonical executable, and the
// canonical one removes such copies. Throws when the promotion fails.
void repair_bridge_executable(const QString& running_executable, Clock& clock = system_clock());

// Takes over files from where older versions kept them, and refreshes the update program from its original.
void prepare_runtime_assets(const AppPaths& paths, Clock& clock = system_clock());

// Waits until the update program that started us has had time to end, then deletes its old copies. For a thread.
void cleanup_legacy_update_helpers(const AppPaths& paths, const StopToken& stop, Clock& clock = system_clock());

}  // namespace vantelo::shell
