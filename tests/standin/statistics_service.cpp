#include "standin/statistics_service.h"

namespace vantelo::test {

StatisticsService::StatisticsService(HttpServer::Scheme scheme, const QString& state_file)
    : state_(state_file), server_(scheme) {
    for (const Json& event : as_array(member(state_.earlier(), "events"))) {
        events_[to_text(member(event, "key"))] = {to_text(member(event, "path")), member(event, "body")};
    }
    server_.routes().Post("/api/v1/client/.*",
                          [this](const auto& request, auto& response) { take_event(request, response); });
    server_.routes().Post("/api/v2/client/bootstrap",
                          [this](const auto& request, auto& response) { bind(request, response); });
    state_.start(server_);
    save();
}

void StatisticsService::save() const {
    if (!state_.keeps()) return;
    Json saved = Json::array();
    for (const auto& [key, event] : events_)
        saved.push_back({{"key", key}, {"path", event.path}, {"body", event.body}});
    state_.write(server_, {{"events", saved}});
}

std::map<QString, StatisticsService::Event> StatisticsService::events() const {
    const std::lock_guard lock(mutex_);
    return events_;
}

void StatisticsService::take_event(const httplib::Request& request, httplib::Response& response) {
    ++requests;
    const int answer =
        request.get_header_value("Authorization") == std::string("Bearer ") + TOKEN ? status.load() : 403;
    if (answer == 307) response.set_header("Location", request.path);
    reply_json(response, answer == 401 ? Json{{"code", "TOKEN_EXPIRED"}} : Json::object(), answer);
    if (answer != 200 || !recording) return;
    const std::lock_guard lock(mutex_);
    events_[QString::fromStdString(request.get_header_value("Idempotency-Key"))] = {
        QString::fromStdString(request.path), parse_json(request.body)};
    save();
}

void StatisticsService::bind(const httplib::Request& request, httplib::Response& response) const {
    const Json asked = parse_json(request.body);
    if (member(asked, "password") != "secret")
        return reply_json(response, {{"code", "BAD_LOGIN"}, {"message", "密码错误"}}, 401);
    reply_json(response, {{"ok", true},
                          {"base_url", url() + "/"},
                          {"installation_id", "i1"},
                          {"member_binding_id", "m1"},
                          {"data_identity_id", "d1"},
                          {"token", TOKEN},
                          {"client_installation_id", member(asked, "client_installation_id")}});
}

}  // namespace vantelo::test
