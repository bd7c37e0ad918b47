// The cloud-editing service over HTTPS. Use base_url() as cloud_base_url and test_ca_file() as ca_file. With a state
// file it keeps its port, the requests and which addresses have expired from one start to the next.
#pragma once

#include <mutex>

#include "standin/saved_state.h"
#include "support/http_server.h"

namespace vantelo::test {

class CloudService {
public:
    explicit CloudService(const QString& state_file = {});

    QString base_url() const { return server_.url("/prod-api/apis"); }

    // One finished video for each content. A task of the same id is replaced.
    void add_task(const QString& id, const QString& name, const QByteArrayList& videos = {});
    // The addresses handed out so far stop working; a new listing gives new ones.
    void expire_addresses();
    // The next downloads break off halfway.
    void truncate_downloads(int count);
    // A non-empty body replaces the answer to every listing.
    void answer_listings_with(const QByteArray& body);

    // "queryVideoEditList 1", "queryVideoDetails 2" (with the page) or "download", in order.
    QStringList requests() const;

private:
    struct Task {
        QString id;
        QString name;
        QByteArrayList videos;
    };

    void list(const httplib::Request& request, httplib::Response& response);
    void download(const httplib::Request& request, httplib::Response& response);
    // Under the lock.
    void save() const;

    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    int signature_ = 0;
    int truncations_ = 0;
    QByteArray listing_answer_;
    QStringList requests_;
    SavedState state_;
    HttpServer server_{HttpServer::Scheme::Https};
};

}  // namespace vantelo::test
