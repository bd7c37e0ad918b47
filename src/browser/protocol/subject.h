// The object in the page behind a Page, Frame or Element, and the running of scripts on it.
#pragma once

#include "browser/protocol/session.h"
#include "browser/script.h"

namespace vantelo::browser {

// What a Script throws when its element has left the document.
inline constexpr char DETACHED_MARK[] = "detached element";

// A group of handles to objects in the page. The page may collect them once this is destroyed.
class HandleGroup {
public:
    explicit HandleGroup(std::shared_ptr<Session> session);
    HandleGroup(const HandleGroup&) = delete;
    ~HandleGroup();

    const std::string& name() const { return name_; }

private:
    std::shared_ptr<Session> session_;
    std::string name_;
};

class Subject {
public:
    enum class Kind { Tab, Frame, Element };
    struct Handle {
        std::shared_ptr<HandleGroup> group;
        std::string id;
    };

    // Whatever document the session shows at the time of each call.
    explicit Subject(std::shared_ptr<Session> session) : session_(std::move(session)), kind_(Kind::Tab) {}
    Subject(std::shared_ptr<Session> session, Kind kind, Handle handle)
        : session_(std::move(session)), kind_(kind), handle_(std::move(handle)) {}

    static Handle current_document(const std::shared_ptr<Session>& session);

    const std::shared_ptr<Session>& session() const { return session_; }

    // A command that takes this object as its "objectId".
    Json call(Command command, std::optional<Seconds> limit = {});
    Json run_for_value(const Script& script, const Json& arguments, std::optional<Seconds> limit);
    // With the rights of a real click, which opening a file chooser needs.
    void run_as_user(const Script& script);
    std::vector<std::shared_ptr<Subject>> run_for_elements(const Script& script, const Json& arguments);

private:
    Json value_of(Command command, std::optional<Seconds> limit);
    Json call_on_tab(Command command, std::optional<Seconds> limit);
    Handle tab_document(bool renew);

    const std::shared_ptr<Session> session_;
    const Kind kind_;
    std::mutex mutex_;
    // Only a tab's ever changes.
    Handle handle_;
};

}  // namespace vantelo::browser
