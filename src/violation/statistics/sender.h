// The one thread that delivers the outbox. It has no timer: it runs when a scan has queued something.
#pragma once

#include <thread>

#include "violation/statistics/outbox.h"

namespace vantelo::violation {

class StatisticsSender {
public:
    // The database is opened on first use, so an installation without a member never gets one.
    StatisticsSender(QString path, const MemberStore& members, net::HttpClient http, const Clock& clock);
    ~StatisticsSender() { shut_down(); }

    const MemberStore& members() const { return members_; }
    // Any thread may call these two. Throws DatabaseError.
    StatisticsOutbox& outbox();
    void flush_background() { wanted_.set(); }

    // Ends a running request; its event stays queued.
    void shut_down();

private:
    void run();

    const QString path_;
    const MemberStore& members_;
    const net::HttpClient http_;
    const Clock& clock_;
    std::mutex mutex_;
    std::optional<StatisticsOutbox> outbox_;
    LocalEvent wanted_;
    StopToken stop_;
    std::thread thread_;
};

}  // namespace vantelo::violation
