// One flagged work of one account, with what has been done about it.
#pragma once

#include <QStringList>

#include "store/rules/work_title.h"

namespace vantelo::violation {

// The handling statuses, as they are stored and shown.
namespace status {
inline const QString RECORDED = "已记录";
inline const QString AWAITING_DELETION = "待处理";
inline const QString AWAITING_REVIEW = "待复核";
inline const QString REVIEW_CONFIRMED = "复核确认";
inline const QString RECOVERED = "已恢复";
inline const QString REVIEW_CANCELLED = "复核已取消";
inline const QString SURGE_PAUSED = "激增保护暂停";
inline const QString OVER_RUN_LIMIT = "超过单次限额";
inline const QString OVER_DAILY_LIMIT = "超过每日限额";
inline const QString NEEDS_OPERATOR = "待人工复核";
inline const QString FAILED = "处置失败";
inline const QString DELETED = "已删除";
// The platform said "删除成功", yet the list showed the work afterwards: the operator must look. Never retried, since
// the work may be gone.
inline const QString DELETED_STILL_LISTED = "删除后仍可见";
// The deletion was confirmed and the platform's answer did not come, or the list could not be looked at afterwards.
// It counts against the limits; never retried, since the work may be gone.
inline const QString DELETION_UNCONFIRMED = "删除结果未知";
inline const QString RETRYING = "正在重新删除";
inline const QString RETRY_FAILED = "重新删除失败";

// The last two come from older versions.
inline const QStringList RETRYABLE = {FAILED, RETRY_FAILED, "目标未找到", "等待短信验证"};
}  // namespace status

// What the filter value "处置失败" stands for.
inline const QStringList VIOLATION_FAILURE_STATUSES =
    status::RETRYABLE + QStringList{status::NEEDS_OPERATOR, status::OVER_RUN_LIMIT, status::OVER_DAILY_LIMIT,
                                    status::DELETED_STILL_LISTED, status::DELETION_UNCONFIRMED};

// A finding is a record that has no id yet. Moments are local "YYYY-MM-DD HH:MM:SS".
struct ViolationRecord {
    QString id;
    QString account_name;
    QString douyin_id;
    QString account_group;
    QString work_key;
    QString work_title;
    // As the card prints it.
    QString publish_time;
    QString discovered_at;
    QString last_seen_at;
    QString risk_type;
    QString reason;
    QString rule_action;
    QString handling_status;
    QString action_result;
    QString raw_status;
    QString work_url;
    QString evidence_path;
    QString action_at;
};

}  // namespace vantelo::violation
