// What the media and cover paths of a task row stand for.
#pragma once

#include <QString>
#include <QStringList>

#include "base/stop_token.h"

namespace vantelo {

// Lower case, each with its dot.
extern const QStringList IMAGE_EXTENSIONS;
extern const QStringList VIDEO_EXTENSIONS;
bool has_image_suffix(const QString& path);

// Throws IoError, and StoppedError on a stop.
QString file_sha256(const QString& path, const StopToken& stop = {});

// Why a local video or image file cannot be uploaded (it is missing, empty or cannot be read), as a short Chinese
// phrase; empty when it can be. Folders are image posts and are not judged here.
QString unusable_media_file(const QString& path);

// The images of an image post, as resolved paths: the file itself, or those directly in the folder, by name.
QStringList image_media_files(const QString& value);

// What happens to a post that has no cover of its own.
inline const QString COVER_STRATEGY_DIRECT = "直接发布，不设置封面";
inline const QString COVER_STRATEGY_DEFAULT = "使用抖音默认封面";
inline const QString COVER_STRATEGY_AI = "使用抖音AI推荐封面";
// Always one of the three.
QString normalize_cover_strategy(const QString& value);

// The file itself, or the images at any depth of the folder, in a fixed order.
QStringList cover_image_files(const QString& value);
// The rows take a folder's images in turn. A path without images stays as it is, for the cover editor to report.
QString resolve_cover_image(const QString& value, int row_index = 0);

struct CoverAssignments {
    QStringList horizontal;
    QStringList vertical;
};
// From the task's two default cover paths. Throws ValueError when one is set and holds no image.
CoverAssignments cover_assignments_from_defaults(const QString& horizontal, const QString& vertical);

}  // namespace vantelo
