// One managed creator account. Its profile folder identifies it; names may repeat.
#pragma once

#include <QString>
#include <QStringList>

#include "base/clock.h"
#include "base/json.h"

namespace vantelo {

inline const QString DEFAULT_GROUP = "未分组";
inline const QString ACCOUNT_STATUS_WAITING = "等待登录";
inline const QString ACCOUNT_STATUS_LOGGED_IN = "登录正常";
inline const QString ACCOUNT_STATUS_LOGIN_LOST = "登录失效";
inline const QString ACCOUNT_STATUS_CHECK_TIMED_OUT = "网络检测超时";

struct Account {
    QString name;
    // The primary group, always the first of `groups`; change the two through set_groups.
    QString group = DEFAULT_GROUP;
    QString profile_dir;
    // Chrome's debugging port.
    int port = 0;
    QString douyin_id;
    QString status = ACCOUNT_STATUS_WAITING;
    double created_at = system_clock().epoch();
    QString status_detail;
    // Counts only while the primary group is unbound; see JsonStore::effective_proxy_id.
    QString proxy_id;
    QString followers;
    // A protected secret.
    QString cookie_secret;
    QStringList groups = memberships(group, {});
    QString remark;
    // -1: not placed yet.
    int sort_order = -1;
    // The profile folder of an older installation that this one was copied from.
    QString migration_source_profile;

    // The primary group (the default group when it is blank), then the others, each once.
    static QStringList memberships(const QString& primary, const QStringList& others);

    void set_groups(const QString& primary, const QStringList& others = {});
    bool belongs_to_group(const QString& group_name) const;
    QString group_display() const;

    Json to_json() const;
    bool operator==(const Account&) const = default;
};

// Passes over unknown keys. Throws TypeError unless `row` is an object with name, group, profile_dir and port.
Account account_from_mapping(const Json& row);

}  // namespace vantelo
