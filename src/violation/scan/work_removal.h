// The road that scans and retries share from a record to a deleted work, and the limits on it.
#pragma once

#include "violation/page/manage_page.h"
#include "violation/scan/monitor_context.h"

namespace vantelo::violation {

// The deletions that one run may still make for one account. Every deletion that may have been made counts, until
// the day is over: a limit must hold by what the platform did, which doubt cannot tell.
class DeletionBudget {
public:
    DeletionBudget(const ViolationSettings& settings, int deleted_earlier_today)
        : run_limit_(settings.once_limit), left_today_(settings.daily_limit - deleted_earlier_today) {}

    bool run_limit_reached() const { return used_ >= run_limit_; }
    bool daily_limit_reached() const { return used_ >= left_today_; }
    int used() const { return used_; }
    void use() { ++used_; }

private:
    int run_limit_;
    int left_today_;
    int used_ = 0;
};

struct Removal {
    // Its status is "已删除", "删除后仍可见", "删除结果未知", "待人工复核" or `failed_status`.
    Handling handling;
    // The search found the work, so a deletion was tried.
    bool located = false;

    // The work may be gone, so the deletion counts against the limits.
    bool may_have_deleted() const {
        return handling.status == status::DELETED || handling.status == status::DELETED_STILL_LISTED ||
               handling.status == status::DELETION_UNCONFIRMED;
    }
};

// Searches, logs `located_line`, saves the evidence and deletes. A deletion that may have been made is noted in
// `records` at once, and `restore_list` is due unless the work was deleted.
Removal remove_work(const ManagePage& list, ViolationRecordStore& records, const ViolationRecord& record,
                    const ViolationSettings& settings, const QString& data_root, const QString& failed_status,
                    const QString& located_line);

// After a failure, so that no prompt is left for the next work to confirm. Never throws.
void restore_list(const ManagePage& list);

}  // namespace vantelo::violation
