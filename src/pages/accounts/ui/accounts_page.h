// The page "账号中心": the account list, and the way to every account, group and proxy operation.
#pragma once

#include <QBoxLayout>
#include <QComboBox>

#include "pages/accounts/account_actions.h"
#include "pages/accounts/ui/account_table.h"
#include "shell/ui/pagination_bar.h"

namespace vantelo::pages {

class AccountsPage : public QWidget {
    Q_OBJECT

public:
    AccountsPage(AccountTools tools, const QString& user_data_root, QWidget* parent = nullptr);

    void refresh_accounts();
    // Breaks the toolbar into two rows when one does not fit.
    void apply_layout(bool tight, int content_width);

    // The ticked accounts, in the stored order.
    std::vector<Account> selected_accounts() const { return selection_.selected_accounts(tools_.store.accounts()); }
    AccountActions& account_actions() { return actions_; }

signals:
    void refreshed();
    void import_requested();

private:
    QWidget* build_toolbar();
    QLayout* build_list_tools();
    QLayout* build_account_tools();
    QLayout* build_folder_row(const QString& user_data_root);
    QPushButton* make_folder_button(const QString& caption, const QString& folder);
    void connect_parts();

    void refresh_account_table();
    // Empty while all accounts are listed.
    QString filtered_group() const;
    QStringList with_filtered_group_first(QStringList groups) const;

    void toggle_all_account_checks();
    void move_selected_accounts(int direction);
    void batch_set_account_group();
    void open_group_manager();
    void open_proxy_manager();
    void add_account();
    void reread_selected_account();

    const AccountTools tools_;
    AccountSelection selection_;
    AccountActions actions_;
    QComboBox* account_group_;
    AccountTable* account_table_;
    shell::PaginationBar* account_pagination_;
    QBoxLayout* toolbar_ = nullptr;
};

}  // namespace vantelo::pages
