#include "browser/page.h"

#include "base/path.h"
#include "browser/protocol/navigation.h"
#include "browser/protocol/subject.h"
#include "platform/files.h"

namespace vantelo::browser {
namespace {

Navigation navigate_with_retries(const Session& session, const Command& command, const NavigateOptions& options) {
    Navigation outcome = attempt_navigation(session, command, options);
    for (int retry = 0; retry < options.retries && !outcome.ok(); ++retry) {
        session.pacer().pause(options.retry_pause);
        outcome = attempt_navigation(session, command, options);
    }
    return outcome;
}

// A cookie as it was read also holds fields that cannot be set, and a session cookie an expiry of -1.
Json settable_fields(const Json& cookie) {
    Json fields = Json::object();
    for (const char* key : {"name", "value", "url", "domain", "path", "secure", "httpOnly", "sameSite", "priority",
                            "sourceScheme", "sourcePort", "partitionKey"}) {
        if (!member(cookie, key).is_null()) fields[key] = cookie[key];
    }
    if (const double expiry = to_number(member(cookie, "expires")).value_or(0); expiry > 0) fields["expires"] = expiry;
    return fields;
}

}  // namespace

Page::Page(std::shared_ptr<Session> session) : Frame(std::make_shared<Subject>(session)) {
    // Awaited, or the events of a navigation that starts right away could be missed.
    session->call({"Page.enable"});
    // A window behind others must still take the focus, keys and frames.
    session->post({"Emulation.setFocusEmulationEnabled", {{"enabled", true}}});
}

Navigation Page::navigate(const QString& url, const NavigateOptions& options) const {
    return navigate_with_retries(*subject_->session(), {"Page.navigate", {{"url", url}}}, options);
}

Navigation Page::reload(const NavigateOptions& options) const {
    return navigate_with_retries(*subject_->session(), {"Page.reload"}, options);
}

bool Page::wait_for_load(std::optional<Seconds> limit) const {
    const Session& session = *subject_->session();
    const Deadline deadline(limit.value_or(session.timeouts().load));
    bool loaded = false;
    const Subscription events(session, [&](const std::string& event, const Json&) {
        if (event == "Page.loadEventFired") loaded = true;
    });
    try {
        if (ready_state() == "complete") return true;
    } catch (const ContextLostError&) {
        // The next document's load counts.
    }
    return events.await(deadline.remaining(), [&] { return loaded; });
}

Keyboard Page::keyboard() const {
    return Keyboard(subject_->session());
}

ResponseListener Page::listen(const QString& url_part, const QString& method) const {
    return {subject_->session(), url_part, method};
}

Json Page::cookies() const {
    return command("Storage.getCookies")["cookies"];
}

int Page::set_cookies(const Json& cookies) const {
    int taken = 0;
    for (const Json& cookie : as_array(cookies)) {
        try {
            taken += command("Network.setCookie", settable_fields(cookie)).value("success", true);
        } catch (const ProtocolError&) {
            continue;
        }
    }
    return taken;
}

QByteArray Page::screenshot() const {
    Json clip = command("Page.getLayoutMetrics")["cssContentSize"];
    clip["scale"] = 1;
    const Json picture = command("Page.captureScreenshot", {{"clip", clip}, {"captureBeyondViewport", true}},
                                 subject_->session()->timeouts().load);
    return QByteArray::fromBase64(QByteArray::fromStdString(picture.value("data", "")));
}

void Page::save_screenshot(const QString& path) const {
    const QByteArray png = screenshot();
    platform::make_directories(parent_path(path));
    platform::write_file_atomically(path, png);
}

Json Page::command(const QString& method, const Json& parameters, std::optional<Seconds> limit) const {
    return subject_->session()->call({method.toStdString(), as_object(parameters)}, limit);
}

QString Page::tab_id() const {
    return QString::fromStdString(subject_->session()->target());
}

void Page::close() const {
    subject_->session()->connection()->call({}, {"Target.closeTarget", {{"targetId", tab_id()}}});
}

}  // namespace vantelo::browser
