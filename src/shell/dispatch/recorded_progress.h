// The progress of a workbook as its publish records tell it. A worker records a post before the window saves the
// progress, so a window or worker that dies in between loses that row from the progress while its record survives;
// an emptied row is never offered again, and nothing else would ever count it.
#pragma once

#include "shell/dispatch/dispatch_context.h"
#include "store/records/publish_record_store.h"

namespace vantelo::shell {

// Adds to the workbook's progress each row whose newest record since the workbook's record floor is a success, and
// logs what it added. A failure to read or to save is logged and leaves the progress as it was.
void restore_recorded_progress(const DispatchContext& context, const PublishRecordStore& records,
                               const QString& task_path);

// The account's posts of the workbook today: the day's counter, or more when the records since the local midnight say
// so, which neither a worker that died before it reported nor a clock set back can take away. Throws nothing.
int posts_today(const DispatchContext& context, const PublishRecordStore& records, const QString& task_path,
                const QString& account_name, int seed_if_missing);

}  // namespace vantelo::shell
