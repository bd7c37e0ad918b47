// Keeps the account's protected copy of its cookies up to date after each post, without slowing the run.
#pragma once

#include <future>
#include <mutex>

#include "publishing/run/run_context.h"

namespace vantelo::publishing {

// Nothing here fails the run. Destroying it waits for the write in progress.
class CookieBackup {
public:
    explicit CookieBackup(const RunContext& run) : run_(run) {}

    // Reads the cookies now and saves them on a thread. Of a burst, the newest are written last.
    void queue_cookie_backup_refresh();
    void wait_for_cookie_backup_updates(Seconds limit = 8s) const;

private:
    void hand_to_writer(Json cookies);
    std::optional<Json> take_newest();
    void save_cookie_backup_snapshot(const Json& cookies) const;

    const RunContext& run_;
    std::mutex mutex_;
    std::optional<Json> newest_;
    bool writing_ = false;
    std::future<void> writer_;
};

}  // namespace vantelo::publishing
