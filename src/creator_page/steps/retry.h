// Repeating a page action that fails while the page is still rendering. A lost connection ends the row at once.
#pragma once

#include <source_location>
#include "creator_page/step_context.h"

namespace vantelo::creator_page {

struct Retry {
    // Or until the run is stopped, or the routine's time is up.
    static constexpr int UNTIL_IT_WORKS = 0;

    int attempts = UNTIL_IT_WORKS;
    Seconds pause = 0.3s;
    bool log_errors = true;
    // Runs after each failed attempt; its own failure does not count.
    std::function<void()> recover = {};
};

// The browser's error when `action` failed.
using ActionError = std::optional<QString>;

// One attempt; try_logged also writes a failure to the run log.
ActionError try_quietly(const std::function<void()>& action);
ActionError try_logged(const StepContext& step, const std::function<void()>& action,
                       std::source_location place = std::source_location::current());

// The last error when the attempts ran out.
ActionError retry(const StepContext& step, const std::function<void()>& action, const Retry& rule = {},
                  std::source_location place = std::source_location::current());

// The end of a failure text; empty without an error.
QString last_error_note(const QString& error);

}  // namespace vantelo::creator_page
