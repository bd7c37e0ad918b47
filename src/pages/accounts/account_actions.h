// What the operator does to one account: open its browser, read its identity again, delete it.
#pragma once

#include <QObject>

#include "base/background_job.h"
#include "pages/accounts/account_tools.h"

namespace vantelo::pages {

// After a read that took over the record that already had the Douyin id: asks whether the record's former profile
// folder goes, naming it, and keeps it unless told otherwise. Returns what the operator is told of the takeover.
QString settle_absorbed_login(const AccountTools& tools, const publishing::ConfirmedLogin& login);
// The title of the box that tells a read's outcome.
QString read_outcome_title(const publishing::ConfirmedLogin& login, const QString& usual);

class AccountActions : public QObject {
    Q_OBJECT

public:
    explicit AccountActions(AccountTools tools) : tools_(tools) {}

    void open_account_by_profile(const QString& profile_dir);
    void reread_account(const QString& profile_dir);
    void delete_account_by_profile(const QString& profile_dir);

    // A browser is being opened or read.
    bool busy() const { return opening_.job.running() || reading_.job.running(); }

signals:
    void accounts_changed();
    void reading_changed(bool reading);
    // The operator has confirmed. Whatever still works with this account has to stop before the signal returns.
    void about_to_delete(const QString& profile_dir);

private:
    struct AccountWork {
        QString profile_dir;
        BackgroundJob job;
    };

    std::optional<Account> account_by_profile(const QString& profile_dir) const;
    void account_info_read_finished(const publishing::ConfirmedLogin& read);
    void account_info_read_failed(const std::exception& error);
    bool confirm_deletion(const Account& account) const;
    void stop_own_work(const QString& profile_dir) const;

    const AccountTools tools_;
    AccountWork opening_;
    AccountWork reading_;
};

}  // namespace vantelo::pages
