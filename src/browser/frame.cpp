#include "browser/frame.h"

#include "browser/protocol/subject.h"

namespace vantelo::browser {
namespace {

// The document inside a frame element, which `node` describes.
std::shared_ptr<Subject> open_frame(const std::shared_ptr<Session>& session, const Json& node) {
    if (node.contains("contentDocument")) {
        auto group = std::make_shared<HandleGroup>(session);
        const Json document = node["contentDocument"]["backendNodeId"];
        Json answer = session->call({"DOM.resolveNode", {{"backendNodeId", document}, {"objectGroup", group->name()}}});
        Subject::Handle handle{std::move(group), answer["object"].value("objectId", "")};
        return std::make_shared<Subject>(session, Subject::Kind::Frame, std::move(handle));
    }
    // Another site's frame runs in a process of its own, and can be attached to only once it has been listed.
    session->connection()->call({}, {"Target.getTargets"});
    const auto own = std::make_shared<Session>(session->connection(), node.value("frameId", ""), session);
    own->post({"Page.enable"});
    return std::make_shared<Subject>(own, Subject::Kind::Frame, Subject::current_document(own));
}

}  // namespace

QString Frame::url() const {
    static const Script URL("() => location.href");
    return to_text(run(URL));
}

QString Frame::title() const {
    static const Script TITLE("() => document.title");
    return to_text(run(TITLE));
}

QString Frame::ready_state() const {
    static const Script READY_STATE("() => document.readyState");
    return to_text(run(READY_STATE));
}

QString Frame::body_text() const {
    static const Script BODY_TEXT("() => document.body?.innerText");
    return to_text(run(BODY_TEXT));
}

QString Frame::html() const {
    static const Script HTML("() => document.documentElement?.outerHTML");
    return to_text(run(HTML));
}

void Frame::scroll_by(int right, int down) const {
    static const Script SCROLL("(left, top) => { scrollBy({left, top, behavior: 'instant'}); }");
    run(SCROLL, right, down);
}

std::vector<Frame> Frame::frames() const {
    static const Script OWNERS("() => [...document.querySelectorAll('iframe, frame')]");
    std::vector<Frame> frames;
    for (const auto& owner : subject_->run_for_elements(OWNERS, Json::array())) {
        try {
            frames.emplace_back(open_frame(subject_->session(), owner->call({"DOM.describeNode"})["node"]));
            for (const Frame& inner : frames.back().frames()) frames.push_back(inner);
        } catch (const BrowserTimeoutError&) {
            throw;
        } catch (const BrowserError&) {
            // A frame that went away meanwhile is passed over. If this document went, reading it says how.
            ready_state();
        }
    }
    return frames;
}

}  // namespace vantelo::browser
