#include "browser/listener.h"

#include <deque>

#include "browser/protocol/session.h"

namespace vantelo::browser {
namespace {

constexpr Seconds POLL_INTERVAL = 50ms;

}  // namespace

// It has a session of its own with the tab, so that listeners cannot switch each other off.
class ResponseListener::Capture {
public:
    Capture(const Session& tab, QString url_part, QString method)
        : url_part_(std::move(url_part)),
          method_(std::move(method)),
          session_(tab.connection(), tab.target()),
          events_(session_, std::bind_front(&Capture::note, this)) {
        session_.call({"Network.enable"});
    }

    std::optional<CapturedResponse> next(Seconds limit) {
        auto exchange = session_.pacer().poll(limit, POLL_INTERVAL, [this] { return take_finished(); });
        if (!exchange) return {};
        exchange->response.body = body_of(exchange->request);
        return std::move(exchange->response);
    }

private:
    struct Exchange {
        std::string request;
        CapturedResponse response;
    };

    void note(const std::string& event, const Json& parameters) {
        const std::string request = parameters.value("requestId", "");
        if (event == "Network.requestWillBeSent") return note_request(request, member(parameters, "request"));
        const auto open = open_.find(request);
        if (open == open_.end()) return;
        if (event == "Network.responseReceived") {
            open->second.status = to_int(member(member(parameters, "response"), "status"));
        } else if (event == "Network.loadingFinished") {
            finished_.push_back({request, std::move(open->second)});
            open_.erase(open);
        } else if (event == "Network.loadingFailed") {
            open_.erase(open);
        }
    }

    void note_request(const std::string& request, const Json& details) {
        const QString url = to_text(member(details, "url"));
        const QString method = to_text(member(details, "method"));
        if (url.contains(url_part_) && (method_.isEmpty() || method == method_)) open_[request] = {url, method};
    }

    std::optional<Exchange> take_finished() {
        std::optional<Exchange> exchange;
        events_.await(0s, [&] {
            if (finished_.empty()) return false;
            exchange = std::move(finished_.front());
            finished_.pop_front();
            return true;
        });
        return exchange;
    }

    QByteArray body_of(const std::string& request) const {
        try {
            const Json answer = session_.call({"Network.getResponseBody", {{"requestId", request}}});
            const QByteArray body = QByteArray::fromStdString(answer.value("body", ""));
            return answer.value("base64Encoded", false) ? QByteArray::fromBase64(body) : body;
        } catch (const ProtocolError&) {
            return {};
        }
    }

    const QString url_part_;
    const QString method_;
    std::map<std::string, CapturedResponse> open_;
    std::deque<Exchange> finished_;
    Session session_;
    Subscription events_;
};

ResponseListener::ResponseListener(std::shared_ptr<Session> session, const QString& url_part, const QString& method)
    : capture_(std::make_unique<Capture>(*session, url_part, method)) {}

ResponseListener::ResponseListener(ResponseListener&&) noexcept = default;
ResponseListener& ResponseListener::operator=(ResponseListener&&) noexcept = default;
ResponseListener::~ResponseListener() = default;

std::optional<CapturedResponse> ResponseListener::next(Seconds limit) {
    return capture_ ? capture_->next(limit) : std::nullopt;
}

void ResponseListener::stop() {
    capture_.reset();
}

}  // namespace vantelo::browser
