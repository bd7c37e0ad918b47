#include "store/config/account_rows.h"

#include "platform/files.h"
#include "store/config/json_edits.h"

namespace vantelo {
namespace {

const QStringList UNREADABLE_NUMBERS = {"—", "未获取", "-", "未知", "未读取到"};
const QStringList PLACEHOLDERS = {"", "未知", "未读取到", ACCOUNT_STATUS_WAITING};

struct IdentifiedRow {
    Json row;
    // Each is empty when the row has none.
    QString profile_key;
    QString number;

    bool same_account(const IdentifiedRow& other) const {
        return (!profile_key.isEmpty() && profile_key == other.profile_key) ||
               (!number.isEmpty() && number == other.number);
    }
};

IdentifiedRow identify(const Json& row) {
    const QString profile = profile_dir_of(row);
    const QString number = trimmed_text(row, "douyin_id");
    return {row, profile.isEmpty() ? QString() : platform::path_key(profile),
            UNREADABLE_NUMBERS.contains(number) ? QString() : number};
}

Json absorb(Json kept, const Json& later) {
    for (const auto& [key, value] : later.items()) {
        const bool read_from_page = key == "name" || key == "douyin_id" || key == "followers";
        const bool placeholder = read_from_page && PLACEHOLDERS.contains(trim(to_text(value)));
        if (has_value(value) && !placeholder) kept[key] = value;
    }
    return kept;
}

}  // namespace

bool is_readable_douyin_id(const QString& number) {
    return !UNREADABLE_NUMBERS.contains(trim(number)) && !trim(number).isEmpty();
}

Json deduplicate_account_rows(const Json& rows) {
    std::vector<IdentifiedRow> kept;
    for (const Json& row : rows) {
        if (!row.is_object()) continue;
        IdentifiedRow later = identify(row);
        const auto matches = [&](const IdentifiedRow& other) { return later.same_account(other); };
        const auto first = std::ranges::find_if(kept, matches);
        if (first == kept.end()) {
            kept.push_back(std::move(later));
        } else {
            *first = identify(absorb(first->row, row));
            kept.erase(std::remove_if(first + 1, kept.end(), matches), kept.end());
        }
    }
    Json result = Json::array();
    for (IdentifiedRow& account : kept) result.push_back(std::move(account.row));
    return result;
}

void sort_account_rows(Json& rows) {
    std::ranges::stable_sort(rows.get_ref<Json::array_t&>(), {}, [](const Json& row) {
        return std::pair(to_int(member(row, "sort_order")), to_number(member(row, "created_at")).value_or(0));
    });
    number_account_rows(rows);
}

void number_account_rows(Json& rows) {
    int position = 0;
    for (Json& row : rows) row["sort_order"] = position++;
}

QString profile_dir_of(const Json& row) {
    return to_text(member(row, "profile_dir"));
}

QStringList memberships_of(const Json& row) {
    return Account::memberships(to_text(member(row, "group")), to_texts(member(row, "groups")));
}

void set_memberships(Json& row, const QStringList& groups) {
    const QStringList memberships = Account::memberships(groups.value(0), groups);
    row["group"] = memberships.first();
    row["groups"] = memberships;
}

std::optional<QString> shared_proxy_id(const Json& rows, const QString& group) {
    std::optional<QString> seen;
    for (const Json& row : rows) {
        if (to_text(member(row, "group")) != group) continue;
        const QString own = to_text(member(row, "proxy_id"));
        if (seen && *seen != own) return std::nullopt;
        seen = own;
    }
    return seen.value_or(QString());
}

}  // namespace vantelo
