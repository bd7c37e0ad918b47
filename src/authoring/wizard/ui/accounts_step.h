// Step 2 of the task wizard: the task's accounts and their order, which is the task's own.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

#include "authoring/wizard/task_draft.h"

namespace vantelo::authoring {

class AccountsStep : public QWidget {
public:
    AccountsStep(TaskDraft& draft, std::vector<Account> accounts);

    // The width at which every row shows its groups and its note whole.
    int whole_width() const;

private:
    struct Row {
        Account account;
        QWidget* card;
        QCheckBox* tick;
        // Left to right, one to a column of the list's grid.
        QList<QWidget*> cells;
    };

    QLayout* build_controls(const std::vector<Account>& accounts);
    void add_card(const Account& account);
    void lay_out_rows();
    void share_groups_and_notes();
    // The widest that a cell of the column asks to be, among the rows shown.
    int widest_shown(int column) const;
    // How much narrower than their widest the groups are held.
    int groups_cut_by_cap() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void move_wizard_account(QWidget* card, int direction);
    void filter_wizard_accounts();
    void set_visible_accounts_checked(bool ticked);
    void update_selected_count();

    TaskDraft& draft_;
    std::vector<Row> rows_;
    QComboBox* group_filter_ = new QComboBox;
    QLabel* selected_count_ = nullptr;
    QScrollArea* area_ = nullptr;
    QGridLayout* cards_ = nullptr;
    int groups_cap_ = QWIDGETSIZE_MAX;
};

}  // namespace vantelo::authoring
