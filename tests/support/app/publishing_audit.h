// What runs of an installation left behind, held against what the stand-in creator centre received: no video that
// became a post twice over all starts, no row clicked twice within one start by the operator, no "成功" without a
// listed post, no post without a record whenever nothing runs, no progress that was stored once and is gone later, and
// configuration, workbooks and databases that still open; and, for the accounts given a daily limit, no more posts in
// one of the centre's days than that.
#pragma once

#include "support/app/installation.h"

namespace vantelo::test {

class PublishingAudit {
public:
    PublishingAudit(const Installation& installation, QStringList tasks);

    // No more posts of `account` in one of the centre's days than `limit`.
    void limit_daily_posts(const QString& account, int limit) { daily_limits_[account] = limit; }

    // The operator starts the tasks again: from here on a row may be clicked once more.
    void operator_started();
    // One sentence for each fault found since the last check; none when all holds. Any thread may call.
    QStringList check();
    // Also that no worker and no Chromium of the installation is left.
    QStringList check_nothing_runs();

    // Each click that the centre received and that has no record at all, as "account: video".
    QStringList unrecorded_posts() const;
    // The same for the clicks that became posts.
    QStringList unrecorded_accepted_posts() const { return unrecorded_accepted_; }
    // Each video that became a post more than once, over all starts.
    QStringList posted_twice() const;
    // Each "成功" record whose row the configuration's progress does not count, as "task: row id".
    QStringList uncounted_successes() const;
    int clicks() const;

private:
    void check_ledger(const std::vector<PublishRecord>& records, QStringList& faults);
    void check_daily_limits(const std::vector<Json>& clicks, QStringList& faults);
    void check_progress(QStringList& faults);

    const Installation& installation_;
    QStringList tasks_;
    size_t session_start_ = 0;
    // Videos whose success was seen in a check, and the progress seen last.
    std::set<QString> succeeded_;
    std::set<qint64> success_ids_;
    std::map<QString, std::set<int>> completed_;
    std::set<QString> reported_;
    QStringList unrecorded_;
    QStringList unrecorded_accepted_;
    std::map<QString, int> daily_limits_;
};

}  // namespace vantelo::test
