// The waits of an account run, which are also where it obeys a pause. Each is false when a stop ended it.
#pragma once

#include "publishing/run/run_context.h"
#include "store/rules/timing.h"

namespace vantelo::publishing {

bool wait_if_paused(const RunContext& run);
// Between two posts. Paused time does not count.
bool wait_publish_interval(const RunContext& run, int seconds, const PublishInterval& bounds);
// For a turn that was started early so that its browser is warm. Paused time counts.
bool wait_for_prewarmed_round(const RunContext& run, double due_epoch);
// Opens the upload page, and while the site cannot be reached tries again for some minutes, saying so each time.
// Throws SiteUnreachable when it stays away, StoppedError on a stop, and what opening throws otherwise.
void open_upload_page_when_reachable(const RunContext& run);

}  // namespace vantelo::publishing
