// Step 2 of the task wizard: the task's accounts and their order, which is the task's own.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

#include "authoring/wizard/task_draft.h"
#include "shell/ui/natural_label.h"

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
        // Left to right, one to a column of the list's grid; the cells of the name and of the status hold those, and
        // under them the note and "无窗口" while the notes stand under the names.
        QList<QWidget*> cells;
        // The texts that the cells show, one to a column, as they stand in one line.
        QList<QWidget*> texts;
        shell::NaturalLabel* groups;
        QLabel* note;
    };

    QLayout* build_controls(const std::vector<Account>& accounts);
    void add_card(const Account& account);
    void lay_out_rows();
    // Where the rows are too narrow to show every group and note whole in one line, the notes stand under the names
    // and the groups take the room beside them, broken between groups.
    void fit_groups_and_notes();
    // The widest that a cell of the column asks to be in one line, among the rows shown.
    int widest_shown(int column) const;
    // The width at which every row shows all its cells whole in one line.
    int one_line_width() const;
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
    bool notes_under_names_ = false;
};

}  // namespace vantelo::authoring
