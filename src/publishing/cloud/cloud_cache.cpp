#include "publishing/cloud/cloud_cache.h"

#include <QDir>
#include <QUrl>

#include "base/error.h"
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

QString confined_cache_path(const QString& install_dir, const QString& given, const CloudItem& item) {
    const QString folder = cloud_cache_dir(install_dir);
    const QString path = trim(given);
    if (QDir::isAbsolutePath(path) && platform::is_within(path, folder) &&
        platform::path_key(path) != platform::path_key(folder))
        return path;
    const QString made = cloud_cache_path(install_dir, item.task_id, item.detail_index, item.remote_url);
    // Only a link inside the cache can lead the path made anew out of it.
    if (!platform::is_within(made, folder)) throw IoError("云端素材缓存中的文件夹链接到了缓存以外，已停止：" + made);
    return made;
}

QString cloud_video_number(int detail_index) {
    return QString::number(detail_index + 1).rightJustified(4, '0');
}

}  // namespace vantelo::publishing
