// Hands the platform's security verification to the operator, in a visible browser, and waits for their word.
#pragma once

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

enum class SmsOutcome { Resolved, Stopped, Timeout };

// The session stays visible for the rest of the run. Throws when the visible browser cannot be started.
SmsOutcome wait_for_sms_verification(const RunContext& run, const CurrentRow& row);

}  // namespace vantelo::publishing
