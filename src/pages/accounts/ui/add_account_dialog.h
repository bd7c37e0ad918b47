// Adds an account: makes its Chrome profile, waits for the operator's login there, and reads who logged in.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "base/background_job.h"
#include "pages/accounts/account_tools.h"

namespace vantelo::pages {

// Once the profile is made its record stays, however the dialog is left.
class AddAccountDialog : public QDialog {
    Q_OBJECT

public:
    AddAccountDialog(AccountTools tools, const QStringList& groups, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_form(const QStringList& groups);
    void show_step(const QString& caption, bool enabled);
    void show_status(const QString& text);
    void show_record(const QString& closing_line);

    void create_profile();
    void profile_created(const Account& account);
    void profile_create_failed(const QString& reason);

    void confirm_login();
    void auto_check_login();
    void start_login_read(bool automatic);
    void login_read_finished(const publishing::ConfirmedLogin& confirmed);
    void login_read_failed(const QString& reason, bool automatic);

    const AccountTools tools_;
    std::optional<Account> account_;
    BackgroundJob login_read_;
    // The operator confirmed during an automatic read, which may have looked before the login.
    bool confirmation_waits_ = false;
    QTimer auto_check_timer_;

    QLabel* title_;
    QLabel* description_;
    QComboBox* group_;
    QLineEdit* nickname_;
    QWidget* form_;
    QLabel* status_;
    QPushButton* cancel_button_;
    QPushButton* step_button_;
};

}  // namespace vantelo::pages
