// Turns a row of a cloud task into a local file, downloading it when it is not cached.
#pragma once

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

// Nothing for a local task. Throws CloudDownloadStopped on a stop, and Error.
std::optional<QString> resolve_cloud_media(const RunContext& run, const CurrentRow& row);

}  // namespace vantelo::publishing
