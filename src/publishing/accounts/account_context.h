// What the account operations share.
#pragma once

#include <functional>

#include "base/clock.h"
#include "base/endpoints.h"
#include "publishing/chrome/debug_ports.h"

namespace vantelo::publishing {

struct AccountContext {
    JsonStore& store;
    Endpoints endpoints;
    Clock& clock = system_clock();
    DebugPortRange ports = {};
    // The operator's log; any thread may call it.
    std::function<void(const QString& line)> log = {};
};

}  // namespace vantelo::publishing
