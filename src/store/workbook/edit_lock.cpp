#include "store/workbook/edit_lock.h"

#include <QFile>
#include <QFileInfo>

#include "base/error.h"
#include "base/path.h"
#include "platform/files.h"

namespace vantelo {
namespace {

constexpr Seconds RETRY_PAUSE = 100ms;

QDateTime file_creation_time(const QString& path) {
    try {
        return platform::creation_time(path);
    } catch (const FileNotFoundError&) {
        return {};
    }
}

QString ensure_lock_file(const QString& workbook_path) {
    platform::make_directories(parent_path(workbook_path));
    // Read first: once the lock file exists, somebody else may replace the workbook.
    const QDateTime created = file_creation_time(workbook_path);
    QFile file(lock_file_name(workbook_path));
    if (file.open(QIODevice::NewOnly) && file.putChar('\0') && file.flush() && created.isValid()) {
        file.setFileTime(created, QFileDevice::FileModificationTime);
    }
    return file.fileName();
}

}  // namespace

WorkbookEditLock::WorkbookEditLock(const QString& workbook_path, Seconds timeout, Clock& clock)
    : workbook_path_(workbook_path), lock_(ensure_lock_file(workbook_path)) {
    const Deadline deadline(clock, std::max<Seconds>(timeout, 1s));
    while (!lock_.try_lock()) {
        if (deadline.expired()) throw TimeoutError("等待任务表格写入锁超时：" + file_name(workbook_path));
        clock.sleep(RETRY_PAUSE);
    }
}

QString lock_file_name(const QString& workbook_name) {
    return workbook_name + ".lock";
}

std::optional<qint64> task_creation_msecs(const QString& workbook_path) {
    const std::optional<platform::FileTimes> workbook = platform::file_times(workbook_path);
    if (!workbook) return {};
    return task_creation_msecs(*workbook, platform::file_times(lock_file_name(workbook_path)));
}

qint64 task_creation_msecs(const platform::FileTimes& workbook, const std::optional<platform::FileTimes>& lock) {
    return lock ? std::min(workbook.created, lock->modified) : workbook.created;
}

void restart_task_creation_time(const QString& workbook_path) {
    QFile file(lock_file_name(workbook_path));
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        file.setFileTime(file_creation_time(workbook_path), QFileDevice::FileModificationTime);
    }
}

}  // namespace vantelo
