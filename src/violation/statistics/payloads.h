// The values and items that the statistics service takes. None of them holds a path, port, proxy or secret.
#pragma once

#include <QDateTime>

#include "violation/rules/work.h"

namespace vantelo::violation {

// "YYYY-MM-DDTHH:MM:SS+HH:MM"
QString local_iso(const QDateTime& time);
Json text_or_null(const QString& text);
// Both give null for what they cannot read.
Json normalize_platform_time(const QString& text);
Json parse_display_count(const QString& text);

// Names an account to the service, differently for each member.
QString stable_account_uid(const QString& member_id, const Account& account);
// The platform's id when the link has one, else the work key.
QString work_id_from_metadata(const QString& work_url, const QString& work_key);

Json account_snapshot(const QString& account_uid, const Account& account, int visible_work_count,
                      const QString& captured_at);
Json work_snapshot(const QString& account_uid, const Work& work, const QString& captured_at);
Json finding_item(const QString& account_uid, const ViolationRecord& finding, const QString& detected_at);

}  // namespace vantelo::violation
