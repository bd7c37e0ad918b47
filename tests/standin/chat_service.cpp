#include "standin/chat_service.h"

#include "base/text.h"

namespace vantelo::test {
namespace {

// A caption reads "{key}写的{video, or its number}".
Json write_items(const QString& key, const QString& prompt) {
    const int count = regex(R"(生成 (\d+) 条)").match(prompt).captured(1).toInt() - (key == "short" ? 1 : 0);
    const int start = regex(R"(编号从 (\d+) 开始)").match(prompt).captured(1).toInt();
    const QString listed = regex(R"(\n(\[.*\])\n)").match(prompt).captured(1);
    const QStringList videos = listed.isEmpty() ? QStringList() : to_texts(parse_json(listed.toUtf8()));
    Json items = Json::array();
    for (int index = 0; index < count; ++index) {
        items.push_back({{"video", videos.value(index).toUpper()},
                         {"caption", QString(key + "写的" + videos.value(index, QString::number(start + index)))},
                         {"topics", Json::array({"#美食", "探店"})}});
    }
    return {{"items", items}};
}

}  // namespace

ChatService::ChatService(const QString& state_file) : state_(state_file) {
    for (const Json& request : as_array(member(state_.earlier(), "requests"))) requests_.push_back(request);
    open.set();
    server_.routes().Post("/v1/chat/completions",
                          [this](const auto& request, auto& response) { answer(request, response); });
    state_.start(server_);
    save();
}

void ChatService::save() const {
    if (!state_.keeps()) return;
    state_.write(server_, {{"requests", requests_}});
}

ChatService::~ChatService() {
    open.set();
    closing_.set();
}

std::vector<Json> ChatService::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void ChatService::answer(const httplib::Request& request, httplib::Response& response) {
    const Json body = parse_json(std::string_view(request.body));
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(body);
        save();
    }
    const QString key = QString::fromStdString(request.get_header_value("Authorization")).remove("Bearer ");
    (key == "stall" ? closing_ : open).wait(120s);
    if (key == "bad") return reply_json(response, {{"error", {{"message", "密钥无效"}}}}, 401);

    const QString content =
        "```json\n" + dump_json(write_items(key, to_text(body["messages"][1]["content"]))) + "\n```";
    const Json choice = {{"message", {{"content", content}}}};
    reply_json(response, {{"choices", Json::array({choice})}});
}

}  // namespace vantelo::test
