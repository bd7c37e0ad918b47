// Runs a routine's list of phases under its stop and time limit, and turns whatever ends it into the result.
#pragma once

#include <source_location>

#include "creator_page/routines.h"

namespace vantelo::creator_page {

struct Phase {
    // A phase that waits for long and reports its own progress ends without a line when it is stopped.
    enum class OnStop { LogLine, Quiet };

    template <std::invocable Action>
    Phase(Action action, OnStop on_stop = OnStop::LogLine, std::source_location place = std::source_location::current())
        : run(std::move(action)), on_stop(on_stop), line(place.line()) {}

    std::function<void()> run;
    OnStop on_stop;
    // Names the phase in the text of an unexpected error.
    unsigned line;
};

RoutineResult run_phases(const StepContext& step, const StopToken& stop, Seconds limit,
                         std::initializer_list<Phase> phases);

}  // namespace vantelo::creator_page
