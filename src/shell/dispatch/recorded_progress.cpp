#include "shell/dispatch/recorded_progress.h"

#include "base/path.h"
#include "base/text.h"

namespace vantelo::shell {
namespace {

int add_recorded_successes(JsonStore& store, const PublishRecordStore& records, const QString& name,
                           const QString& task_path) {
    const std::vector<PublishRecord> latest = records.latest_for_task(task_path);
    const qint64 floor = store.task_record_floor(name);
    TaskProgress progress = store.task_progress_snapshot(name);
    int added = 0;
    for (const PublishRecord& record : latest) {
        if (record.id <= floor || record.status != RECORD_STATUS_SUCCESS) continue;
        added += progress.completed.insert(record.row_index).second ? 1 : 0;
        progress.total = std::max(progress.total, record.row_index + 1);
    }
    if (added > 0) store.set_task_progress(name, progress.completed, progress.total);
    return added;
}

}  // namespace

void restore_recorded_progress(const DispatchContext& context, const PublishRecordStore& records,
                               const QString& task_path) {
    const QString name = file_name(task_path);
    try {
        if (const int added = add_recorded_successes(context.store, records, name, task_path); added > 0) {
            context.log.append_log(fmt("任务进度已按发布记录补记 {} 条已发布成功的内容：{}", added, name));
            context.views.publish_progress();
        }
    } catch (const Error& error) {
        context.log.append_log(fmt("任务进度暂未按发布记录核对：{}；{}", name, error.message()));
    }
}

int posts_today(const DispatchContext& context, const PublishRecordStore& records, const QString& task_path,
                const QString& account_name, int seed_if_missing) {
    const QString name = file_name(task_path);
    const int counted = context.store.task_daily_published(name, seed_if_missing, account_name);
    try {
        // Of the day by our clock; the run that starts counts the site's day again, once it has read the site's clock.
        return std::max(counted, records.posts_on_day(task_path, account_name, context.clock.today(),
                                                      context.store.task_record_floor(name)));
    } catch (const Error& error) {
        context.log.append_log(fmt("今日发布数暂未按发布记录核对：{}；{}", name, error.message()));
        return counted;
    }
}

}  // namespace vantelo::shell
