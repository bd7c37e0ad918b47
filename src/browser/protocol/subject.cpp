#include "browser/protocol/subject.h"

#include <atomic>

namespace vantelo::browser {
namespace {

// Holds what a script that is run for its value throws.
constexpr char THROWN_GROUP[] = "thrown";

Command function_call(const Script& script, const Json& arguments, const std::string& group) {
    Command command{"Runtime.callFunctionOn"};
    command.parameters["functionDeclaration"] = script.declaration();
    command.parameters["awaitPromise"] = true;
    command.parameters["objectGroup"] = group;
    for (const Json& argument : arguments) command.parameters["arguments"].push_back({{"value", argument}});
    return command;
}

[[noreturn]] void throw_script_failure(const Json& details) {
    const Json& thrown = member(details, "exception");
    if (member(thrown, "value") == DETACHED_MARK) throw StaleElementError();
    if (member(thrown, "subtype") != "error") throw ScriptError("Error", to_text(member(thrown, "value")));
    // "TypeError: what went wrong", then the stack.
    const QString headline = to_text(member(thrown, "description")).section("\n    at ", 0, 0);
    throw ScriptError(headline.section(": ", 0, 0), headline.section(": ", 1));
}

}  // namespace

HandleGroup::HandleGroup(std::shared_ptr<Session> session) : session_(std::move(session)) {
    static std::atomic<qint64> count = 0;
    name_ = std::to_string(++count);
}

HandleGroup::~HandleGroup() {
    session_->post({"Runtime.releaseObjectGroup", {{"objectGroup", name_}}});
}

Subject::Handle Subject::current_document(const std::shared_ptr<Session>& session) {
    auto group = std::make_shared<HandleGroup>(session);
    const Json answer =
        session->call({"Runtime.evaluate", {{"expression", "document"}, {"objectGroup", group->name()}}});
    return {std::move(group), as_object(member(answer, "result")).value("objectId", "")};
}

Json Subject::call(Command command, std::optional<Seconds> limit) {
    if (kind_ == Kind::Tab) return call_on_tab(std::move(command), limit);
    command.parameters["objectId"] = handle_.id;
    try {
        return session_->call(std::move(command), limit);
    } catch (const ContextLostError&) {
        if (kind_ == Kind::Element) throw StaleElementError();
        throw ContextLostError();
    }
}

// A command is repeated only when it is certain not to have run: a script may have clicked something.
Json Subject::call_on_tab(Command command, std::optional<Seconds> limit) {
    for (const bool renew : {false, true}) {
        try {
            const Handle document = tab_document(renew);
            command.parameters["objectId"] = document.id;
            return session_->call(command, limit);
        } catch (const ContextGoneError&) {
            continue;
        }
    }
    throw ContextLostError();
}

Subject::Handle Subject::tab_document(bool renew) {
    std::unique_lock lock(mutex_);
    if (handle_.group && !renew) return handle_;
    lock.unlock();
    Handle fresh = current_document(session_);
    lock.lock();
    return handle_ = std::move(fresh);
}

Json Subject::run_for_value(const Script& script, const Json& arguments, std::optional<Seconds> limit) {
    return value_of(function_call(script, arguments, THROWN_GROUP), limit);
}

void Subject::run_as_user(const Script& script) {
    Command command = function_call(script, Json::array(), THROWN_GROUP);
    command.parameters["userGesture"] = true;
    value_of(std::move(command), {});
}

Json Subject::value_of(Command command, std::optional<Seconds> limit) {
    command.parameters["returnByValue"] = true;
    Json answer = call(std::move(command), limit);
    if (answer.contains("exceptionDetails")) {
        session_->post({"Runtime.releaseObjectGroup", {{"objectGroup", THROWN_GROUP}}});
        throw_script_failure(answer["exceptionDetails"]);
    }
    return std::move(answer["result"]["value"]);
}

std::vector<std::shared_ptr<Subject>> Subject::run_for_elements(const Script& script, const Json& arguments) {
    const auto group = std::make_shared<HandleGroup>(session_);
    const Json answer = call(function_call(script, arguments, group->name()));
    if (answer.contains("exceptionDetails")) throw_script_failure(answer["exceptionDetails"]);

    std::vector<std::shared_ptr<Subject>> elements;
    const auto keep_element = [&](const Json& object) {
        if (member(object, "subtype") != "node") return;
        elements.push_back(std::make_shared<Subject>(session_, Kind::Element, Handle{group, object["objectId"]}));
    };
    const Json& result = member(answer, "result");
    keep_element(result);
    if (member(result, "subtype") == "array") {
        const Json list =
            session_->call({"Runtime.getProperties", {{"objectId", result["objectId"]}, {"ownProperties", true}}});
        for (const Json& entry : member(list, "result")) keep_element(member(entry, "value"));
    }
    return elements;
}

}  // namespace vantelo::browser
