// Turns the scan of one account into statistics events and queues them.
#pragma once

#include "violation/rules/work.h"
#include "violation/statistics/sender.h"

namespace vantelo::violation {

struct RunEnd {
    QString status;
    QString stopped_reason;
};

// Everything throws when an event cannot be queued.
class ViolationStatisticsReporter {
public:
    // Reports the start. Throws ValueError when the installation has no member.
    ViolationStatisticsReporter(StatisticsSender& sender, const Clock& clock, Account account, int scan_limit,
                                const QString& client_version);

    const QString& account_uid() const { return account_uid_; }

    void snapshots(const std::vector<Work>& works, int visible_work_count);
    void violations(const std::vector<ViolationRecord>& findings);
    void operation_metrics(const Json& period_record);
    void complete(int scanned_count, const RunEnd& end);

private:
    void queue(const char* path, const QString& key, const Json& fields);
    void queue_in_batches(const char* path, const char* key, const std::vector<Json>& items);
    QString now_iso() const;

    StatisticsSender& sender_;
    const Clock& clock_;
    const Account account_;
    const int scan_limit_;
    const QString member_id_;
    const QString account_uid_;
    const QString run_id_;
    const QString event_id_;
};

}  // namespace vantelo::violation
