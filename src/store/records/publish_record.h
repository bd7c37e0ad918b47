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

// What a record says of a publish click. A record written right before the click stays "before" until the click has
// been sent to the page; one of a row that never came to its click says nothing.
inline const QString CLICK_BEFORE = "before";
inline const QString CLICK_SENT = "sent";

// The stage and reason of the "待确认" record that is written right before a publish click, while it stands.
inline const QString CLICK_RECORD_STAGE = "提交发布";
inline const QString CLICK_RECORD_REASON_BEFORE = "正在点击发布；发布过程在点击送达页面之前中断，作品没有提交。";
inline const QString CLICK_RECORD_REASON_SENT = "已点击发布，正在等待抖音返回结果；发布过程在读到结果之前中断。";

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
    // Local "YYYY-MM-DD HH:MM:SS"; the store fills in an empty one. A record that is settled keeps its time.
    QString created_at;
    // Empty, CLICK_BEFORE or CLICK_SENT.
    QString click = {};
    // Names the record in the journal beside the database, whatever its id; the store gives one to a record without.
    QString record_key = {};
    // The day of the post by the site's clock, "YYYY-MM-DD", where the run knew it; the machine's own date may be off.
    QString site_day = {};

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
