// What every part of dispatch works with.
#pragma once

#include "base/clock.h"
#include "shell/dispatch/job_table.h"
#include "shell/prompts.h"
#include "shell/run_log.h"
#include "shell/view_refresh.h"
#include "store/config/json_store.h"

namespace vantelo::shell {

struct DispatchContext {
    JsonStore& store;
    JobTable& jobs;
    RunLog& log;
    ViewRefresh& views;
    Prompts& prompts;
    Clock& clock;
};

}  // namespace vantelo::shell
