#include "publishing/cloud/cloud_cache.h"

#include <QUrl>

#include "base/path.h"
#include "base/text.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "store/rules/media.h"

namespace vantelo::publishing {
namespace {

// Two ids may share a folder; the digest keeps their files apart.
QString task_folder_name(const QString& task_id) {
    static const QRegularExpression UNSAFE = regex(R"([<>:"/\\|?*\x00-\x1f]|[. ]$)");
    static const QRegularExpression WINDOWS_DEVICE = regex(R"((?i)^(con|prn|aux|nul|com\d|lpt\d)(\.|$))");
    const QString name = first_chars(trim(task_id), 80).replace(UNSAFE, "_");
    return name.contains(WINDOWS_DEVICE) ? '_' + name : first_non_empty({name, "unknown"});
}

QString video_extension(const QString& url) {
    const QString suffix = file_suffix(QUrl(url).path()).toLower();
    return VIDEO_EXTENSIONS.contains(suffix) ? suffix : ".mp4";
}

}  // namespace

QString cloud_cache_dir(const QString& install_dir) {
    return join_path(platform::resolve_path(install_dir), "云端素材缓存");
}

QString cloud_cache_path(const QString& install_dir, const QString& task_id, int detail_index, const QString& url) {
    const QString name =
        cloud_video_number(detail_index) + '-' + platform::sha256_hex(url.toUtf8()).left(16) + video_extension(url);
    return join_path(cloud_cache_dir(install_dir), task_folder_name(task_id)) + '/' + name;
}

QString cloud_video_number(int detail_index) {
    return QString::number(detail_index + 1).rightJustified(4, '0');
}

}  // namespace vantelo::publishing
