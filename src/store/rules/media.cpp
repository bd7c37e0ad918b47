#include "store/rules/media.h"

#include <QDirIterator>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "platform/digest.h"
#include "platform/files.h"

namespace vantelo {

const QStringList VIDEO_EXTENSIONS = {".avi", ".m4v", ".mkv", ".mov", ".mp4", ".webm"};
const QStringList IMAGE_EXTENSIONS = {".gif", ".jpg", ".jpeg", ".webp", ".png"};

namespace {

QStringList images_at(const QString& path, QDirIterator::IteratorFlags depth, QString (*sort_key)(const QString&)) {
    if (path.isEmpty()) return {};
    if (QFileInfo(path).isFile()) return has_image_suffix(path) ? QStringList{path} : QStringList{};

    std::vector<std::pair<QString, QString>> keyed;
    for (QDirIterator files(path, QDir::Files | QDir::Hidden, depth); files.hasNext();) {
        if (const QString file = files.next(); has_image_suffix(file)) keyed.emplace_back(sort_key(file), file);
    }
    std::ranges::sort(keyed, [](const auto& left, const auto& right) {
        return left.first == right.first ? left.second < right.second : text_less(left.first, right.first);
    });
    QStringList images;
    for (const auto& entry : keyed) images.append(entry.second);
    return images;
}

QStringList required_covers(const char* label, const QString& value) {
    const QString configured = trim(value);
    const QStringList images = cover_image_files(configured);
    if (!configured.isEmpty() && images.isEmpty()) {
        throw ValueError(fmt("{}路径中没有可用图片，或路径已失效：{}", label, configured));
    }
    return images;
}

}  // namespace

bool has_image_suffix(const QString& path) {
    return IMAGE_EXTENSIONS.contains(file_suffix(path).toLower());
}

QString file_sha256(const QString& path, const StopToken& stop) {
    return platform::sha256_of_file(path, stop);
}

QString unusable_media_file(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) return {};
    if (!info.isFile()) return "文件不存在";
    if (info.size() <= 0) return "文件为空（0 字节）";
    QFile file(path);
    char first = 0;
    if (!file.open(QIODevice::ReadOnly) || file.read(&first, 1) != 1)
        return "文件无法读取（没有读取权限或正被其他程序占用）";
    return {};
}

QStringList image_media_files(const QString& value) {
    if (trim(value).isEmpty()) return {};
    QStringList images = images_at(platform::resolve_path(trim(value)), QDirIterator::NoIteratorFlags, fold_case);
    for (QString& image : images) image = platform::resolve_path(image);
    return images;
}

QString normalize_cover_strategy(const QString& value) {
    const QString text = trim(value);
    if (text == COVER_STRATEGY_DEFAULT || text == "平台默认" || text == "默认封面") return COVER_STRATEGY_DEFAULT;
    if (text == COVER_STRATEGY_AI || text == "平台AI推荐" || text == "AI推荐封面") return COVER_STRATEGY_AI;
    // Its own older names, "不设置封面" and "直接发布", need no case.
    return COVER_STRATEGY_DIRECT;
}

QStringList cover_image_files(const QString& value) {
    return images_at(trim(value), QDirIterator::Subdirectories, [](const QString& path) { return path.toLower(); });
}

QString resolve_cover_image(const QString& value, int row_index) {
    const QStringList images = cover_image_files(value);
    return images.isEmpty() ? trim(value) : images[std::max(row_index, 0) % images.size()];
}

CoverAssignments cover_assignments_from_defaults(const QString& horizontal, const QString& vertical) {
    return {required_covers("横封面", horizontal), required_covers("竖封面", vertical)};
}

}  // namespace vantelo
