// The rows of the accounts page. It shows what it is given and reports by profile folder.
#pragma once

#include <QTableWidget>

#include "pages/accounts/account_selection.h"
#include "store/config/json_store.h"

namespace vantelo::pages {

class ReadableColumns;

class AccountTable : public QTableWidget {
    Q_OBJECT

public:
    AccountTable(const JsonStore& store, AccountSelection& selection);

    // The current row stays on its account.
    void show_accounts(const std::vector<Account>& accounts);
    // Hands in a remark that is being typed.
    void finish_editing();

    // Empty when there is no such row.
    QString account_profile_for_row(int row) const;
    QStringList shown_profiles() const;

signals:
    void remark_edited(const QString& profile_dir, const QString& remark);
    void open_requested(const QString& profile_dir);
    void delete_requested(const QString& profile_dir);

private:
    void fit_columns(const std::vector<Account>& accounts);
    void fit_columns_in(const std::vector<Account>& accounts, int type);
    void fill_row(int row, const Account& account);
    void put_tick(int row, const QString& profile_dir);
    void put_login_status(int row, const Account& account);
    void put_network(int row, const Account& account);
    void put_actions(int row, const QString& profile_dir);

    const JsonStore& store_;
    AccountSelection& selection_;
    bool filling_ = false;
    ReadableColumns* columns_ = nullptr;
};

}  // namespace vantelo::pages
