#include "browser/protocol/navigation.h"

namespace vantelo::browser {
namespace {

constexpr char TIMED_OUT[] = "net::ERR_TIMED_OUT";
constexpr char FAILED[] = "net::ERR_FAILED";

// How far the tab's main frame has come.
struct Progress {
    // The loader of each document that arrived.
    std::set<std::string> loaders;
    bool unreachable = false;
    bool loaded = false;

    void note(const std::string& event, const Json& parameters) {
        if (event == "Page.loadEventFired") loaded = true;
        const Json& frame = member(parameters, "frame");
        if (event != "Page.frameNavigated" || frame.contains("parentId")) return;
        loaders.insert(frame.value("loaderId", ""));
        unreachable = frame.contains("unreachableUrl");
        loaded = false;
    }

    // A reload does not name its loader.
    bool arrived(const std::string& loader) const {
        return loader.empty() ? !loaders.empty() : loaders.contains(loader);
    }
};

// Until a pending navigation is called off, the tab answers no script.
Navigation give_up(const Session& session) {
    session.post({"Page.stopLoading"});
    return {TIMED_OUT};
}

}  // namespace

Navigation attempt_navigation(const Session& session, const Command& command, const NavigateOptions& options) {
    const Deadline deadline(options.limit.value_or(session.timeouts().load));
    Progress progress;
    const Subscription events(session, std::bind_front(&Progress::note, &progress));

    Json answer;
    try {
        answer = session.call(command, deadline.remaining());
    } catch (const BrowserTimeoutError&) {
        return give_up(session);
    } catch (const Interruption&) {
        give_up(session);
        throw;
    }
    const QString error = to_text(member(answer, "errorText"));
    const std::string loader = answer.value("loaderId", "");
    const bool same_document = answer.contains("frameId") && loader.empty();
    // Every failure but an abort puts the browser's error page into the tab.
    if (same_document || error == "net::ERR_ABORTED") return {error};

    bool unreachable = false;
    const bool done = events.await(deadline.remaining(), [&] {
        unreachable = progress.unreachable;
        return progress.arrived(loader) && (progress.loaded || !options.wait_for_load);
    });
    if (!error.isEmpty()) return {error};
    if (!done) return give_up(session);
    return {unreachable ? FAILED : ""};
}

}  // namespace vantelo::browser
