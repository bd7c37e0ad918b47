// One account's run over one workbook: rows and limits, then browser and login, then the row loop.
#pragma once

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

// Throws what keeps the run from reaching its first row, except a lost login, which stops the account. After an
// error, closing the session is left to its owner.
RunResult run_account(const RunContext& run);

}  // namespace vantelo::publishing
