// The rows of the publish-record database.
#pragma once

#include <QString>

namespace vantelo {

inline const QString RECORD_STATUS_SUCCESS = "成功";
inline const QString RECORD_STATUS_FAILED = "失败";
// Publish was clicked, but no conclusive outcome was seen.
inline const QString RECORD_STATUS_UNCONFIRMED = "待确认";
inline const QString RECORD_STATUS_SKIPPED = "跳过";
// Only as a filter.
inline const QString RECORD_STATUS_ANY = "全部状态";

inline const QString PUBLISH_TYPE_VIDEO = "本地视频";
inline const QString PUBLISH_TYPE_IMAGE = "本地图片";

// The result of one publish attempt.
struct PublishRecord {
    // Given by the store. Ids only grow, also after deletions.
    qint64 id = 0;
    // The workbook's file name without its extension, and its resolved path.
    QString task_name;
    QString task_path;
    QString account_name;
    int row_index = 0;
    QString media_path;
    QString media_sha256;
    QString publish_type;
    QString status;
    QString failure_stage;
    QString failure_reason;
    QString failure_advice;
    // Local "YYYY-MM-DD HH:MM:SS"; the store fills in an empty one.
    QString created_at;

    bool operator==(const PublishRecord&) const = default;
};

// A published row that is still to be emptied in its workbook.
struct TaskRowCleanup {
    qint64 id = 0;
    QString task_path;
    int row_index = 0;
    QString account_name;
    QString media_path;
    QString created_at;

    bool operator==(const TaskRowCleanup&) const = default;
};

}  // namespace vantelo
