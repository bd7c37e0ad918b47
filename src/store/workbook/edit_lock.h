// Keeps two edits of one workbook apart, whichever threads or processes run them.
#pragma once

#include <QDateTime>
#include <optional>

#include "base/clock.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace vantelo {

// Held for the life of the object. It is not re-entrant: the edits that take a lock as argument are for its holder.
class WorkbookEditLock {
public:
    // Waits at least a second. Throws TimeoutError and IoError.
    explicit WorkbookEditLock(const QString& workbook_path, Seconds timeout = 20s, Clock& clock = system_clock());

    const QString& workbook_path() const { return workbook_path_; }

private:
    QString workbook_path_;
    platform::FileLock lock_;
};

// Every save replaces the workbook by a younger file, so the lock file's time of change remembers when the task was
// made. In milliseconds since the epoch; nothing when the workbook is gone.
std::optional<qint64> task_creation_msecs(const QString& workbook_path);
// The same from the times of the workbook and of its lock file, as a listing of the folder gives them.
qint64 task_creation_msecs(const platform::FileTimes& workbook, const std::optional<platform::FileTimes>& lock);
// The name of the workbook's lock file, beside it.
QString lock_file_name(const QString& workbook_name);
// For a new workbook, which may find the lock file of a deleted task of the same name.
void restart_task_creation_time(const QString& workbook_path);

}  // namespace vantelo
