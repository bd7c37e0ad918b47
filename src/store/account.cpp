#include "store/account.h"

#include "base/error.h"
#include "base/text.h"
#include "store/json_fields.h"
#include "store/names.h"

namespace vantelo {
namespace {

void account_fields(auto& account, auto field) {
    field("name", account.name);
    field("group", account.group);
    field("profile_dir", account.profile_dir);
    field("port", account.port);
    field("douyin_id", account.douyin_id);
    field("status", account.status);
    field("created_at", account.created_at);
    field("status_detail", account.status_detail);
    field("proxy_id", account.proxy_id);
    field("followers", account.followers);
    field("cookie_secret", account.cookie_secret);
    field("groups", account.groups);
    field("remark", account.remark);
    field("sort_order", account.sort_order);
    field("migration_source_profile", account.migration_source_profile);
}

}  // namespace

QStringList Account::memberships(const QString& primary, const QStringList& others) {
    return distinct_names(QStringList{first_non_empty({trim(primary), DEFAULT_GROUP})} + others);
}

void Account::set_groups(const QString& primary, const QStringList& others) {
    groups = memberships(primary, others);
    group = groups.first();
}

bool Account::belongs_to_group(const QString& group_name) const {
    return groups.contains(trim(group_name));
}

QString Account::group_display() const {
    return groups.join("、");
}

Json Account::to_json() const {
    Account normalized = *this;
    normalized.set_groups(group, groups);
    Json row;
    account_fields(normalized, FieldWriter{row});
    return row;
}

Account account_from_mapping(const Json& row) {
    if (!row.is_object()) throw TypeError("账号配置必须是对象。");
    for (const char* key : {"name", "group", "profile_dir", "port"}) {
        if (!row.contains(key)) throw TypeError(fmt("账号配置缺少字段 {}。", key));
    }
    Account account;
    account.groups.clear();
    account_fields(account, FieldReader{row});
    account.set_groups(account.group, account.groups);
    return account;
}

}  // namespace vantelo
