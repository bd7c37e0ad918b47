#include "standin/cloud_service.h"

#include "base/text.h"

namespace vantelo::test {

CloudService::CloudService(const QString& state_file) : state_(state_file) {
    signature_ = to_int(member(state_.earlier(), "signature"), 0);
    requests_ = to_texts(member(state_.earlier(), "requests"));
    server_.routes().Get(R"(/prod-api/apis/(\w+))", std::bind_front(&CloudService::list, this));
    server_.routes().Get(R"(/videos/(\d+)/(\d+)/(\d+)\.mp4)", std::bind_front(&CloudService::download, this));
    state_.start(server_);
    save();
}

void CloudService::save() const {
    if (!state_.keeps()) return;
    state_.write(server_, {{"signature", signature_}, {"requests", requests_}});
}

void CloudService::add_task(const QString& id, const QString& name, const QByteArrayList& videos) {
    const std::lock_guard lock(mutex_);
    std::erase_if(tasks_, [&](const Task& task) { return task.id == id; });
    tasks_.push_back({id, name, videos});
}

void CloudService::expire_addresses() {
    const std::lock_guard lock(mutex_);
    ++signature_;
    save();
}

void CloudService::truncate_downloads(int count) {
    const std::lock_guard lock(mutex_);
    truncations_ = count;
}

void CloudService::answer_listings_with(const QByteArray& body) {
    const std::lock_guard lock(mutex_);
    listing_answer_ = body;
}

QStringList CloudService::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void CloudService::list(const httplib::Request& request, httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    const auto parameter = [&](const char* name) { return QString::fromStdString(request.get_param_value(name)); };
    const QString operation = QString::fromStdString(request.matches[1]);
    requests_.append(operation + ' ' + parameter("pageNum"));
    save();
    if (!listing_answer_.isEmpty()) return response.set_content(listing_answer_.toStdString(), "application/json");

    QList<Json> rows;
    for (size_t index = 0; index < tasks_.size(); ++index) {
        const auto& [id, name, videos] = tasks_[index];
        if (operation == "queryVideoEditList") {
            rows.append(Json{{"id", id},
                             {"taskName", name},
                             {"publishNum", videos.size()},
                             {"completeNum", videos.size()},
                             {"taskType", "混剪"}});
        } else if (id == parameter("id")) {
            for (int video = 0; video < videos.size(); ++video)
                rows.append(Json(server_.url(fmt("/videos/{}/{}/{}.mp4", signature_, index, video))));
        }
    }
    const int size = parameter("pageSize").toInt();
    Json page = Json::array();
    for (const Json& row : rows.mid((parameter("pageNum").toInt() - 1) * size, size)) page.push_back(row);
    reply_json(response, {{"code", 200}, {"rows", page}, {"total", rows.size()}});
}

void CloudService::download(const httplib::Request& request, httplib::Response& response) {
    const std::lock_guard lock(mutex_);
    requests_.append("download");
    save();
    if (std::stoi(request.matches[1]) != signature_) return reply_json(response, {{"error", "expired"}}, 403);
    const QByteArray video = tasks_.at(std::stoi(request.matches[2])).videos.value(std::stoi(request.matches[3]));
    if (truncations_ == 0) return response.set_content(video.toStdString(), "video/mp4");
    --truncations_;
    response.set_content_provider(video.size(), "video/mp4", [video](size_t, size_t, httplib::DataSink& sink) {
        sink.write(video.constData(), video.size() / 2);
        return false;
    });
}

}  // namespace vantelo::test
