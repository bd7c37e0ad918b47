#include "store/config/account_store.h"

#include <QSet>

#include "base/error.h"
#include "store/config/account_rows.h"
#include "store/config/json_edits.h"

namespace vantelo {
namespace {

int next_sort_order(const Json& rows) {
    int next = 0;
    for (const Json& row : rows) next = std::max(next, to_int(member(row, "sort_order")) + 1);
    return next;
}

// Workers and login checks report an account without knowing its further groups or its place in the list.
Json updated_row(const Json& stored, const Account& account) {
    Json row = stored;
    row.update(account.to_json());
    if (row["groups"].size() == 1) set_memberships(row, memberships_of(stored));
    if (account.sort_order < 0) row["sort_order"] = to_int(member(stored, "sort_order"));
    return row;
}

Json new_row(const Json& rows, Account account) {
    if (account.sort_order < 0) account.sort_order = next_sort_order(rows);
    return account.to_json();
}

}  // namespace

std::vector<Account> AccountStore::accounts() const {
    const auto lock = locked();
    std::vector<Account> accounts;
    // Loading and every change leave the rows in display order.
    for (const Json& row : section("accounts")) accounts.push_back(account_from_mapping(row));
    return accounts;
}

QHash<QString, Account> AccountStore::accounts_named(const QStringList& names) const {
    const QSet<QString> wanted(names.begin(), names.end());
    const auto lock = locked();
    QHash<QString, Account> found;
    for (const Json& row : section("accounts")) {
        const QString name = to_text(member(row, "name"));
        if (wanted.contains(name) && !found.contains(name)) found.insert(name, account_from_mapping(row));
    }
    return found;
}

void AccountStore::upsert_account(const Account& account) {
    const auto lock = locked();
    Json& rows = section("accounts");
    const Json* stored = find_element(rows, row_with("profile_dir", account.profile_dir));
    rows.push_back(stored ? updated_row(*stored, account) : new_row(rows, account));
    rows = deduplicate_account_rows(rows);
    sort_account_rows(rows);
    save_change();
}

bool AccountStore::update_account(const QString& profile_dir, const std::function<void(Account&)>& change) {
    const auto lock = locked();
    const Json* row = find_element(section("accounts"), row_with("profile_dir", profile_dir));
    if (!row) return false;
    Account account = account_from_mapping(*row);
    change(account);
    upsert_account(account);
    return true;
}

void AccountStore::delete_account(const QString& profile_dir) {
    const auto lock = locked();
    remove_elements(section("accounts"), row_with("profile_dir", profile_dir));
    save_change();
}

void AccountStore::set_account_remark(const QString& profile_dir, const QString& remark) {
    const auto lock = locked();
    Json* row = find_element(section("accounts"), row_with("profile_dir", profile_dir));
    if (!row) throw ValueError("账号不存在，备注未保存。");
    (*row)["remark"] = remark;
    save_change();
}

void AccountStore::move_accounts(const QStringList& profile_dirs, int direction) {
    QStringList selection = profile_dirs;
    selection.removeAll(QString());
    if (selection.isEmpty() || std::abs(direction) != 1) return;

    const auto lock = locked();
    Json& rows = section("accounts");
    const auto selected = [&](int position) { return selection.contains(profile_dir_of(rows[position])); };
    const int count = static_cast<int>(rows.size());
    // From the end that the accounts move towards, so that each makes room for the next.
    for (int step = 1; step < count; ++step) {
        const int from = direction < 0 ? step : count - 1 - step;
        if (selected(from) && !selected(from + direction)) rows[from].swap(rows[from + direction]);
    }
    number_account_rows(rows);
    save_change();
}

}  // namespace vantelo
