#include "browser/protocol/connection.h"

#include <charconv>

#include "base/text.h"

namespace vantelo::browser {
namespace {

// How soon a waiting call notices a stop.
constexpr Seconds READ_SLICE = 20ms;

// What a page's answer to a script, or any message but a screenshot, may hold: far more than any page of the creator
// centre gives, and a bound on the memory that a hostile page can claim.
constexpr size_t LARGEST_ANSWER = 16 << 20;
const std::set<std::string> LARGE_ANSWER_METHODS = {"Page.captureScreenshot"};

// The id of an answer, which Chrome writes first; nothing for an event.
std::optional<int> leading_id(const std::string& text) {
    static const std::string PREFIX = R"({"id":)";
    if (text.compare(0, PREFIX.size(), PREFIX) != 0) return std::nullopt;
    int id = 0;
    const char* start = text.data() + PREFIX.size();
    if (std::from_chars(start, text.data() + std::min(text.size(), PREFIX.size() + 12), id).ec != std::errc())
        return std::nullopt;
    return id;
}

Json too_large_answer(size_t size) {
    return {{"error",
             {{"message", fmt("页面返回的数据过大（{} MB），超过 {} MB 的上限，已拒绝读取。",
                              static_cast<qint64>(size >> 20), static_cast<qint64>(LARGEST_ANSWER >> 20))},
              {"too_large", true}}}};
}

// Pages can hold half a surrogate pair, as a cut emoji leaves behind. Chrome passes it on, and JSON parsers refuse it.
Json parse_message(const std::string& text) {
    Json message = Json::parse(text, nullptr, false);
    if (!message.is_discarded()) return message;
    static const QRegularExpression LONE_SURROGATE(
        R"((?:\\\\|\\ud[89ab]\w\w\\ud[c-f]\w\w)(*SKIP)(*FAIL)|\\ud[89a-f]\w\w)",
        QRegularExpression::CaseInsensitiveOption);
    return Json::parse(QString::fromStdString(text).replace(LONE_SURROGATE, "\uFFFD").toStdString(), nullptr, false);
}

[[noreturn]] void throw_refusal(const Json& error) {
    const QString text = to_text(member(error, "message"));
    if (is_truthy(member(error, "too_large"))) throw ProtocolError(text);
    if (contains_any(text, {"Session with given id not found", "Target crashed", "Target closed", "No target with"})) {
        throw DisconnectedError();
    }
    if (contains_any(text, {"Cannot find context", "Could not find object", "Cannot find default execution context"})) {
        throw ContextGoneError();
    }
    if (contains_any(text, {"context was destroyed", "navigated or closed", "Not attached to an active page"})) {
        throw ContextLostError();
    }
    throw ProtocolError(fmt("页面操作被拒绝：{}", text));
}

}  // namespace

void Connection::FairLock::lock() {
    std::unique_lock guard(mutex_);
    const qint64 ticket = tickets_++;
    turn_changed_.wait(guard, [&] { return turn_ == ticket; });
}

void Connection::FairLock::unlock() {
    const std::lock_guard guard(mutex_);
    ++turn_;
    turn_changed_.notify_all();
}

// Sends commands, and has their answers kept for as long as it lives.
class Connection::Batch {
public:
    Batch(Connection& connection, const std::string& session, std::vector<Command> commands) : owner_(connection) {
        const std::lock_guard guard(owner_.lock_);
        owner_.require_alive(session);
        for (Command& command : commands) {
            const bool large = LARGE_ANSWER_METHODS.contains(command.method);
            ids_.push_back(owner_.send(session, std::move(command)));
            owner_.answers_[ids_.back()] = nullptr;
            if (large) owner_.large_answers_.insert(ids_.back());
        }
    }

    ~Batch() {
        const std::lock_guard guard(owner_.lock_);
        for (int id : ids_) {
            owner_.answers_.erase(id);
            owner_.large_answers_.erase(id);
        }
    }

    // Call under the lock. Nothing while an answer is outstanding.
    std::optional<Json> take_last_result() {
        for (int id : ids_) {
            const Json& answer = owner_.answers_[id];
            if (answer.is_null()) return {};
            if (answer.contains("error")) throw_refusal(answer["error"]);
        }
        return std::make_optional<Json>(std::move(owner_.answers_[ids_.back()]["result"]));
    }

private:
    Connection& owner_;
    std::vector<int> ids_;
};

Connection::Connection(const QUrl& url, const Timeouts& timeouts, std::shared_ptr<Pacer> pacer)
    : url_(url), timeouts_(timeouts), pacer_(std::move(pacer)), socket_(url) {}

Json Connection::call(const std::string& session, Command command, std::optional<Seconds> limit) {
    std::vector<Command> commands;
    commands.push_back(std::move(command));
    return call_all(session, std::move(commands), limit);
}

Json Connection::call_all(const std::string& session, std::vector<Command> commands, std::optional<Seconds> limit) {
    pacer_->check();
    Batch batch(*this, session, std::move(commands));
    const Seconds wait = limit.value_or(timeouts_.script);
    std::optional<Json> result;
    if (!await(session, wait, [&] { return (result = batch.take_last_result()).has_value(); })) {
        throw BrowserTimeoutError(fmt("页面操作超时：{} 秒内没有响应。", QString::number(wait.count())));
    }
    return std::move(*result);
}

void Connection::post(const std::string& session, Command command) {
    const std::lock_guard guard(lock_);
    send(session, std::move(command));
}

bool Connection::await(const std::string& session, Seconds limit, const std::function<bool()>& condition) {
    const Deadline deadline(limit);
    while (true) {
        pacer_->check();
        const std::lock_guard guard(lock_);
        if (condition()) return true;
        read_one(std::min(READ_SLICE, deadline.remaining()));
        // What has arrived already counts, however late this thread gets to it.
        const Deadline backlog(READ_SLICE);
        do {
            if (condition()) return true;
        } while (!backlog.expired() && read_one(0s));
        require_alive(session);
        if (deadline.expired()) return false;
    }
}

int Connection::subscribe(const std::string& session, EventHandler handler) {
    const std::lock_guard guard(lock_);
    subscribers_[++last_id_] = {session, std::move(handler)};
    return last_id_;
}

void Connection::unsubscribe(int subscription) {
    const std::lock_guard guard(lock_);
    subscribers_.erase(subscription);
}

std::string Connection::attach(const std::string& target) {
    return call({}, {"Target.attachToTarget", {{"targetId", target}, {"flatten", true}}}).value("sessionId", "");
}

void Connection::detach(const std::string& session) {
    post({}, {"Target.detachFromTarget", {{"sessionId", session}}});
}

void Connection::close(Seconds grace) {
    const Deadline deadline(grace);
    const std::lock_guard guard(lock_);
    while (!socket_.ended() && !deadline.expired()) read_one(deadline.remaining());
    socket_.close();
}

int Connection::send(const std::string& session, Command command) {
    Json message = Json::object();
    message["id"] = ++last_id_;
    if (!session.empty()) message["sessionId"] = session;
    message["method"] = std::move(command.method);
    message["params"] = std::move(command.parameters);
    socket_.send(message.dump(-1, ' ', false, Json::error_handler_t::replace));
    return last_id_;
}

bool Connection::read_one(Seconds limit) {
    const auto text = socket_.receive(limit);
    if (!text) return false;
    if (text->size() > LARGEST_ANSWER) {
        // Not even parsed: an event that large is dropped, an answer is refused.
        const std::optional<int> id = leading_id(*text);
        if (!id || !large_answers_.contains(*id)) {
            if (const auto awaited = id ? answers_.find(*id) : answers_.end(); awaited != answers_.end())
                awaited->second = too_large_answer(text->size());
            return true;
        }
    }
    Json message = parse_message(*text);
    if (message.contains("method")) {
        handle_event(message);
    } else if (const auto awaited = answers_.find(to_int(member(message, "id"))); awaited != answers_.end()) {
        awaited->second = std::move(message);
    }
    return true;
}

void Connection::handle_event(const Json& event) {
    const std::string method = event.value("method", "");
    const std::string session = event.value("sessionId", "");
    const Json& parameters = as_object(member(event, "params"));

    if (method == "Target.attachedToTarget") live_sessions_.insert(parameters.value("sessionId", ""));
    if (method == "Target.detachedFromTarget") live_sessions_.erase(parameters.value("sessionId", ""));
    if (method == "Inspector.targetCrashed") live_sessions_.erase(session);
    if (method == "Page.javascriptDialogOpening") {
        const std::string reply = parameters.value("defaultPrompt", "");
        send(session, {"Page.handleJavaScriptDialog", {{"accept", true}, {"promptText", reply}}});
    }
    for (const auto& [id, subscriber] : subscribers_) {
        if (subscriber.session == session) subscriber.handler(method, parameters);
    }
}

void Connection::require_alive(const std::string& session) const {
    if (socket_.ended() || !(session.empty() || live_sessions_.contains(session))) throw DisconnectedError();
}

}  // namespace vantelo::browser
