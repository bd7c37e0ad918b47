#include "publishing/run/published_row.h"

#include "base/text.h"
#include "platform/files.h"
#include "platform/pinned_folder.h"
#include "publishing/cloud/cloud_cache.h"
#include "publishing/run/media_digests.h"
#include "store/workbook/row_clearing.h"

namespace vantelo::publishing {
namespace {

void queue_cleanup(const RunContext& run, const CurrentRow& row) {
    const QString workbook = platform::resolve_path(run.job.task_path);
    const qint64 id = run.records.queue_task_row_cleanup(workbook, row.id(), run.account_name(), row.source_media);
    run.store.send(TaskRowCleanupEvent{id, workbook, row.id(), run.account_name(), row.source_media});
    run.log("任务表格第 {} 行已进入后台批量清理队列；发布进度和任务池成功记录已立即保存", row.task.excel_row());
}

void clear_row_now(const RunContext& run, const CurrentRow& row) {
    try {
        const int sheet_row =
            clear_task_row_contents(run.job.task_path, row.id(), run.account_name(), row.source_media);
        run.log("回退清理成功：任务表格第 {} 行内容已清除", sheet_row);
    } catch (const std::exception& error) {
        run.log(
            "作品已发布成功，但任务表格第 {} 行暂未清除：{}；任务池成功记录仍保留，请关闭占用该表格的 Excel/WPS 后重启软件自动续处理",
            row.task.excel_row(), error_message(error));
    }
}

}  // namespace

void clean_up_task_row(const RunContext& run, const CurrentRow& row) {
    try {
        queue_cleanup(run, row);
    } catch (const std::exception& error) {
        run.log("作品已发布成功，但未能持久加入任务表格批量清理队列：{}；正在回退为单行安全清理", error_message(error));
        clear_row_now(run, row);
    }
}

void delete_published_video(const RunContext& run, const CurrentRow& row) {
    const bool wanted = row.cloud_media || run.job.task_settings.delete_after_publish;
    if (!wanted || !is_video_file(row.media())) return;
    // A workbook may come from anyone, so its cell alone never chooses what is deleted: a local video only inside the
    // task's own material folder, which is never a folder of the system, a cloud video only inside the cache. The
    // deletion walks there without following links, so a folder swapped for one meanwhile leads nowhere.
    const QString folder =
        row.cloud_media ? cloud_cache_dir(run.job.app_dir) : trim(run.job.task_settings.source_folder);
    const auto keep = [&] {
        run.log("视频已发布，但该文件不在任务素材文件夹或云端素材缓存内，已保留：{}", row.media());
    };
    if (folder.isEmpty() || (!row.cloud_media && platform::is_system_folder(folder))) return keep();
    try {
        if (!platform::remove_file_within(folder, row.media())) return keep();
        run.log(row.cloud_media ? "发布成功后已清理云端素材缓存：{}" : "发布成功后已删除源视频：{}", row.media_name());
        run.log("任务池成功记录已保留，源视频已按任务设置删除");
    } catch (const Error& error) {
        run.log("视频已发布，但删除源视频失败：{}；{}", row.media(), error.message());
    }
}

}  // namespace vantelo::publishing
