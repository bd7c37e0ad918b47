// The group manager: creates, renames and deletes groups, and sets their network.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>

#include "pages/accounts/account_tools.h"

namespace vantelo::pages {

class ReadableColumns;

class GroupManagementDialog : public QDialog {
public:
    explicit GroupManagementDialog(AccountTools tools, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    QWidget* build_group_box();
    void set_up_table();

    void refresh_groups(const QString& current);
    // For a row's own buttons, which a refresh replaces.
    void schedule_group_refresh(const QString& current);
    void fill_row(int row, const QString& group, const std::vector<Account>& accounts);
    void fit_columns();
    void put_actions(int row, const QString& group, bool uses_proxy);
    void group_changed(const QString& group);

    void create_group();
    void rename_group(const QString& group);
    void delete_group(const QString& group);
    void bind_group_proxy(const QString& group);
    bool confirm_linked_change(const QString& group, const QStringList& linked) const;
    void switch_group_proxy(const QString& group, bool enabled);

    const AccountTools tools_;
    QLineEdit* name_;
    QTableWidget* table_;
    ReadableColumns* columns_ = nullptr;
};

}  // namespace vantelo::pages
