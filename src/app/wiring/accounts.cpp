#include "app/wiring.h"
#include "pages/accounts/ui/accounts_page.h"

namespace vantelo::app {

using namespace shell;
using pages::AccountsPage;

AccountsPage& wire_accounts(Application& app) {
    // Identity reads run on threads of their own; the log is the interface thread's.
    app.account_service.set_log([log = &app.log](const QString& line) {
        QMetaObject::invokeMethod(
            log, [log, line] { log->append_log(line); }, Qt::QueuedConnection);
    });
    auto* page = new AccountsPage({app.store, app.account_service, app.prompts}, app.paths.user_data_root,
                                  app.window.page_parent(PageId::Accounts));
    app.window.set_page(PageId::Accounts, page, [page] { page->refresh_accounts(); });
    QObject::connect(&app.window, &MainWindow::layout_changed, page, &AccountsPage::apply_layout);
    QObject::connect(&app.window, &MainWindow::page_shown, page, [page](PageId id) {
        if (id == PageId::Tasks || id == PageId::Settings) page->refresh_accounts();
    });
    QObject::connect(&app.views, &ViewRefresh::accounts_stale, page, &AccountsPage::refresh_accounts);
    QObject::connect(page, &AccountsPage::refreshed, &app.views, &ViewRefresh::refresh_dashboard);
    QObject::connect(&page->account_actions(), &pages::AccountActions::about_to_delete, page,
                     [&app](const QString& profile_dir) { app.desk.control.stop_profile_jobs(profile_dir); });
    page->refresh_accounts();
    return *page;
}

}  // namespace vantelo::app
