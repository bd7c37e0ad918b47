// Rules for the stored account rows, which are edited in place so that keys of other versions survive.
#pragma once

#include <optional>

#include "store/account.h"

namespace vantelo {

// One row per browser profile and per readable Douyin number. A later row wins field by field, but an empty value
// never clears a stored one and a placeholder never replaces a real name, number or follower count.
Json deduplicate_account_rows(const Json& rows);

// A Douyin number that names an account, not one of the placeholders shown before it was read.
bool is_readable_douyin_id(const QString& number);

// By order, then creation time; then numbers them.
void sort_account_rows(Json& rows);
void number_account_rows(Json& rows);

QString profile_dir_of(const Json& row);
// Never empty; the primary group comes first.
QStringList memberships_of(const Json& row);
void set_memberships(Json& row, const QStringList& groups);

// The own proxy of the accounts whose primary group this is: empty when there are none, nothing when they differ.
std::optional<QString> shared_proxy_id(const Json& rows, const QString& group);

}  // namespace vantelo
