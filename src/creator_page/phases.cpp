#include "creator_page/phases.h"

#include "base/text.h"

namespace vantelo::creator_page {
namespace {

using Status = RoutineResult::Status;

RoutineResult stopped_in(const StepContext& step, const Phase& phase) {
    if (phase.on_stop == Phase::OnStop::LogLine) step.log("任务停止");
    return {Status::Stopped, STOPPED_TEXT};
}

RoutineResult unexpected_error(const StepContext& step, const Phase& phase, const QString& error) {
    const QString text = fmt("发布自动化异常（legacy_v214:{}）：{}", phase.line, error);
    step.log_error(text);
    return {Status::Failed, error.contains(CONNECTION_LOST_TEXT) ? CONNECTION_LOST_TEXT : text};
}

// Nothing when the routine goes on.
std::optional<RoutineResult> run_phase(const StepContext& step, const Phase& phase) {
    try {
        step.check_stop();
        phase.run();
        return std::nullopt;
    } catch (const browser::DeadlineExceeded&) {
        throw;
    } catch (const browser::StopRequested&) {
        return stopped_in(step, phase);
    } catch (const StoppedError&) {
        return stopped_in(step, phase);
    } catch (const PostRefused& refusal) {
        return RoutineResult{Status::Failed, refusal.message(), refusal.work};
    } catch (const StepFailure& failure) {
        return RoutineResult{Status::Failed, failure.message()};
    } catch (const std::exception& error) {
        return unexpected_error(step, phase, error_message(error));
    }
}

}  // namespace

RoutineResult run_phases(const StepContext& step, const StopToken& stop, Seconds limit,
                         std::initializer_list<Phase> phases) {
    const auto stoppable = browser::PacerScope::stop(step.page.pacer(), stop);
    const auto limited = browser::PacerScope::deadline(step.page.pacer(), limit);
    for (const Phase& phase : phases) {
        if (const auto result = run_phase(step, phase)) return *result;
    }
    return {Status::Published};
}

}  // namespace vantelo::creator_page
