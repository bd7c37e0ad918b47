// Reads the member's cloud-editing service: its tasks, their finished videos, and one video when its row comes up.
#pragma once

#include "base/endpoints.h"
#include "net/http_client.h"
#include "store/task_settings.h"

namespace vantelo::publishing {

struct CloudTask {
    QString task_id;
    QString task_name;
    int publish_num = 0;
    int complete_num = 0;
    QString task_type;
};

struct CloudSelection {
    QString task_id;
    QString task_name;
    // 0: all of the task's videos.
    int use_count = 0;

    bool operator==(const CloudSelection&) const = default;
};

// Holds only settings, so a background job can take a copy. Every operation throws Error; a stop ends a listing with
// StoppedError.
class CloudVideoClient {
public:
    // `total` is 0 when the server does not tell.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // Throws ValueError unless `cloud_base_url` is an HTTPS address.
    explicit CloudVideoClient(const Endpoints& endpoints);

    std::vector<CloudTask> list_tasks(const QString& user_id, const StopToken& stop = {}, int page_size = 100) const;
    // In the service's order, without repeats.
    QStringList list_videos(const QString& task_id, const StopToken& stop = {}, int page_size = 100) const;
    // One item per chosen video. Nothing is downloaded.
    std::vector<CloudItem> snapshot(const QString& install_dir, const std::vector<CloudSelection>& tasks,
                                    const StopToken& stop = {}) const;

    // The path of the item's file, downloaded when it is not cached yet. A stop throws CloudDownloadStopped.
    QString ensure_cached(const QString& install_dir, const CloudItem& item, const StopToken& stop = {},
                          const Progress& progress = {}) const;

private:
    struct Listing {
        QString operation;
        net::Fields before_paging;
        net::Fields after_paging;
        QString malformed_message;
    };

    // `take` says whether a row was a new entry.
    void read_pages(const Listing& listing, int page_size, const StopToken& stop,
                    const std::function<bool(const Json& row)>& take) const;
    Json get_json(const QString& operation, const net::Fields& query, const StopToken& stop) const;
    void download_with_retry(const CloudItem& item, const QString& path, const StopToken& stop,
                             const Progress& progress) const;
    void download(const QString& url, const QString& path, const StopToken& stop, const Progress& progress) const;

    QString base_url_;
    net::HttpClient http_;
};

}  // namespace vantelo::publishing
