// Gives the unpublished rows of a workbook a task's edited settings. Rows keep their ids and their media.
#pragma once

#include "store/workbook/edit_lock.h"
#include "store/workbook/task_content.h"

namespace vantelo {

enum class AccountColumn {
    // The unpublished rows go to the accounts in turn.
    DealAgain,
    // Each row stays with its account, as an account's own images must.
    Keep,
};

// The rows whose ids are `completed` stay as they are. A failure leaves the whole workbook as it was.
void update_task_configuration(const WorkbookEditLock& lock, const TaskContent& content, AccountColumn account_column,
                               const std::set<int>& completed = {}, const Clock& clock = system_clock());

}  // namespace vantelo
