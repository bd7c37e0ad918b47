#include "standin/update_feed.h"

#include <QFileInfo>

#include "base/text.h"
#include "net/http_client.h"
#include "platform/digest.h"

namespace vantelo::test {

UpdateFeed::UpdateFeed(const QString& latest_version, int latest_code) {
    feed = {{"format", "tamor-update-feed-v1"},
            {"product", "vantelo"},
            {"latest", {{"versionCode", latest_code}, {"version", latest_version}, {"notes", "<b>修复</b>若干问题"}}},
            {"deltas", Json::object()},
            {"universal", nullptr}};
    server_.routes().Get("/latest.json", [this](const auto&, auto& response) {
        const std::lock_guard lock(feed_mutex_);
        reply_json(response, feed);
    });
    server_.routes().Get(
        "/go", [](const auto& request, auto& response) { response.set_redirect(request.get_param_value("to")); });
    server_.routes().Get("/package", [this](const auto& request, auto& response) {
        ++downloads_;
        const auto file = std::make_shared<QFile>(QString::fromStdString(request.get_param_value("file")));
        file->open(QIODevice::ReadOnly);
        response.set_content_provider(file->size(), "application/zip", [file](size_t, size_t, httplib::DataSink& sink) {
            const QByteArray piece = file->read(1 << 18);
            return !piece.isEmpty() && sink.write(piece.constData(), piece.size());
        });
    });
    server_.start();
}

Json& UpdateFeed::add_delta(int from_code, const QString& package) {
    Json entry = entry_for(package);
    const std::lock_guard lock(feed_mutex_);
    return feed["deltas"][std::to_string(from_code)] = std::move(entry);
}

Json& UpdateFeed::add_universal(const QString& package) {
    Json entry = entry_for(package);
    const std::lock_guard lock(feed_mutex_);
    return feed["universal"] = std::move(entry);
}

Json UpdateFeed::client_config() const {
    return {{"feed_url", fmt("https://127.0.0.1:{}/latest.json", unused_port())},
            {"feed_urls", QStringList{server_.url("/latest.json")}},
            {"allowed_hosts", QStringList{"127.0.0.1"}}};
}

QString UpdateFeed::redirect_to(const QString& target) const {
    return server_.url("/go?" + net::encode_fields({{"to", target}}));
}

Json UpdateFeed::entry_for(const QString& package) const {
    return {{"targetVersionCode", member(member(feed, "latest"), "versionCode")},
            {"url", server_.url("/package?" + net::encode_fields({{"file", package}}))},
            {"sha256", platform::sha256_of_file(package).toUpper()},
            {"size", QFileInfo(package).size()}};
}

}  // namespace vantelo::test
