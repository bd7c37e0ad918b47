#include "creator_page/steps/retry.h"

#include "base/text.h"
#include "creator_page/steps/page_state.h"

namespace vantelo::creator_page {
namespace {

ActionError attempt(const std::function<void()>& action, const LogLine& report) {
    try {
        action();
        return std::nullopt;
    } catch (const browser::BrowserError& error) {
        if (report) report(error.message());
        if (error.message().contains(CONNECTION_LOST_TEXT)) throw StepFailure(CONNECTION_LOST_TEXT);
        return error.message();
    }
}

// A verification dialog covers the form and stays until the operator answers it, so no repetition can succeed.
void fail_on_verification(const StepContext& step) {
    const PageState state = creator_page_state(step);
    if (state.analysis.kind == PageKind::SecurityVerification) detect_publish_blocker(state);
}

}  // namespace

ActionError try_quietly(const std::function<void()>& action) {
    return attempt(action, {});
}

ActionError try_logged(const StepContext& step, const std::function<void()>& action, std::source_location place) {
    return attempt(action, [&](const QString& error) { step.log_error(fmt("error line:{}-{}", place.line(), error)); });
}

ActionError retry(const StepContext& step, const std::function<void()>& action, const Retry& rule,
                  std::source_location place) {
    for (int made = 1;; ++made) {
        const ActionError error = rule.log_errors ? try_logged(step, action, place) : try_quietly(action);
        if (!error || made == rule.attempts) return error;
        if (rule.attempts == Retry::UNTIL_IT_WORKS) fail_on_verification(step);
        if (rule.recover) try_quietly(rule.recover);
        step.pause(rule.pause);
    }
}

QString last_error_note(const QString& error) {
    return error.isEmpty() ? QString() : "；最后错误：" + error;
}

}  // namespace vantelo::creator_page
