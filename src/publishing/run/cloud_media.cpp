#include "publishing/run/cloud_media.h"

#include <QFileInfo>

#include "platform/files.h"
#include "publishing/cloud/cloud_cache.h"
#include "publishing/cloud/cloud_video_client.h"

namespace vantelo::publishing {
namespace {

constexpr qint64 MEBIBYTE = 1 << 20;
constexpr qint64 BYTES_PER_LOG_LINE = 10 * MEBIBYTE;

const CloudItem& cloud_item_for_row(const TaskSettings& settings, const CurrentRow& row) {
    const QString media = platform::path_key(row.media());
    for (const CloudItem& item : settings.cloud_items) {
        const QString cached = trim(item.cache_path);
        if (item.row_index == row.id() || (!cached.isEmpty() && platform::path_key(cached) == media)) return item;
    }
    throw RuntimeError("云端素材快照与任务表当前行不匹配，请重新生成该任务。");
}

QString download(const RunContext& run, const CloudItem& item) {
    qint64 logged = 0;
    const auto progress = [&](qint64 received, qint64 total) {
        if (received - logged < BYTES_PER_LOG_LINE && (total <= 0 || received < total)) return;
        logged = received;
        if (total <= 0) return run.log("云端素材已下载 {} MB", megabytes(received));
        run.log("云端素材下载进度：{} / {} MB", megabytes(received), megabytes(total));
    };
    return CloudVideoClient(run.endpoints).ensure_cached(run.job.app_dir, item, run.stop, progress);
}

}  // namespace

std::optional<QString> resolve_cloud_media(const RunContext& run, const CurrentRow& row) {
    if (run.job.task_settings.source_type != SourceType::Cloud) return std::nullopt;
    CloudItem item = cloud_item_for_row(run.job.task_settings, row);
    const QString cached = item.cache_path =
        confined_cache_path(run.job.app_dir, first_non_empty({trim(item.cache_path), row.media()}), item);
    if (const QFileInfo file(cached); file.isFile() && file.size() > 0) {
        run.log("第 {} 条云端素材已缓存，直接进入发布", row.number());
        return cached;
    }
    run.log("第 {} 条云端素材待下载：{}", row.number(), first_non_empty({item.display_name, file_name(cached)}));
    const QString downloaded = download(run, item);
    run.log("第 {} 条云端素材下载完成：{}", row.number(), file_name(downloaded));
    return downloaded;
}

}  // namespace vantelo::publishing
