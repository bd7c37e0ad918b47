#include "app/wiring.h"
#include "pages/accounts/ui/accounts_page.h"

namespace vantelo::app {
namespace {

using namespace shell;
using pages::AccountsPage;

void stop_jobs_of_profile(PublishingDesk& desk, const QString& profile_dir) {
    std::vector<JobKey> keys;
    for (const QueuedJob& job : desk.jobs.task_queue()) {
        if (job.context.account.profile_dir == profile_dir) keys.push_back(job.key);
    }
    for (const auto& [key, job] : desk.jobs.running_tasks()) {
        if (job.context.account.profile_dir == profile_dir) keys.push_back(key);
    }
    desk.control.stop_jobs(keys, JobState::Stopped);
    desk.dispatcher.schedule_task_pump();
}

}  // namespace

AccountsPage& wire_accounts(Application& app) {
    auto* page = new AccountsPage({app.store, app.account_service, app.prompts}, app.paths.user_data_root);
    app.window.set_page(PageId::Accounts, page, [page] { page->refresh_accounts(); });
    QObject::connect(&app.window, &MainWindow::layout_changed, page, &AccountsPage::apply_layout);
    QObject::connect(&app.window, &MainWindow::page_shown, page, [page](PageId id) {
        if (id == PageId::Tasks || id == PageId::Settings) page->refresh_accounts();
    });
    QObject::connect(&app.views, &ViewRefresh::accounts_stale, page, &AccountsPage::refresh_accounts);
    QObject::connect(page, &AccountsPage::refreshed, &app.views, &ViewRefresh::refresh_dashboard);
    QObject::connect(&page->account_actions(), &pages::AccountActions::about_to_delete, page,
                     [&app](const QString& profile_dir) { stop_jobs_of_profile(app.desk, profile_dir); });
    page->refresh_accounts();
    return *page;
}

}  // namespace vantelo::app
