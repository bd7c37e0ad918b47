// The four-step wizard that creates a publishing task or edits one: its frame and its navigation.
#pragma once

#include <QDialog>

#include "authoring/wizard/draft_checks.h"
#include "authoring/wizard/ui/settings_tabs.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantelo::authoring {

class AccountsStep;
class BasicStep;
class DraftSaver;
class MaterialPage;

// It is accepted only when the task has been saved.
class PublishTaskDialog : public QDialog {
public:
    // With `edit_path` it edits that workbook's task, and throws when the workbook cannot be read.
    PublishTaskDialog(WizardContext context, AddLocationPrompt add_location, const QString& edit_path = {},
                      QWidget* parent = nullptr);
    ~PublishTaskDialog() override;

    // Does nothing while the task is being saved.
    void reject() override;

protected:
    // Escape, pressed also to leave a list or a field, asks before it drops an edit's changes.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What an edit would save, to tell whether anything was changed since the wizard opened.
    struct Entered {
        QString task_name;
        QStringList accounts;
        TaskSettings settings;
        QStringList local_files;
        bool operator==(const Entered&) const = default;
    };
    Entered entered() const;

    enum Step { Basic, Accounts, Materials, Settings };

    void build_steps(AddLocationPrompt add_location);
    void widen_to_accounts();
    QWidget* settings_page(AddLocationPrompt add_location);
    MaterialPage* material_page() const { return draft_.cloud() ? cloud_page_ : local_page_; }

    void go_to(int step);
    void update_step();
    void update_buttons();
    void back();
    void next();
    void generate();
    // Both show a refusal and are false then.
    bool passes(const DraftCheck& check);
    bool task_name_passes();
    void return_to_name();

    const WizardContext context_;
    TaskDraft draft_;
    int step_ = Basic;
    std::optional<Entered> opened_with_;

    DraftSaver* saver_;
    QLabel* step_text_;
    QLabel* step_bar_;
    QStackedWidget* pages_;
    QLabel* footer_note_;
    QPushButton* back_button_;
    QPushButton* next_button_;
    BasicStep* basic_page_ = nullptr;
    AccountsStep* accounts_page_ = nullptr;
    MaterialPage* local_page_ = nullptr;
    MaterialPage* cloud_page_ = nullptr;
    QWidget* settings_page_ = nullptr;
};

}  // namespace vantelo::authoring
