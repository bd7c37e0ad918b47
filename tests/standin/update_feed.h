// An HTTPS update server: a feed, and the packages that it names.
#pragma once

#include <atomic>
#include <mutex>

#include "support/http_server.h"

namespace vantelo::test {

class UpdateFeed {
public:
    // Offers nothing until packages are added.
    UpdateFeed(const QString& latest_version, int latest_code);

    // Each serves the file, lists it as leading to the latest build, and returns its entry of the feed.
    // Change the feed, or an entry, only while no request runs.
    Json& add_delta(int from_code, const QString& package);
    Json& add_universal(const QString& package);

    // For "update_config.json": a dead primary address, and this server as the backup.
    Json client_config() const;
    // An address of this server that redirects to `target`.
    QString redirect_to(const QString& target) const;
    int downloads() const { return downloads_; }

    Json feed;

private:
    Json entry_for(const QString& package) const;

    // The server's threads learn of a change through the program under test, which the race detector cannot follow.
    mutable std::mutex feed_mutex_;
    std::atomic<int> downloads_ = 0;
    HttpServer server_{HttpServer::Scheme::Https};
};

}  // namespace vantelo::test
