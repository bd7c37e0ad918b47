#include "app/application.h"
#include "app/wiring.h"
#include "pages/dashboard/ui/dashboard_page.h"
#include "pages/preflight/ui/preflight.h"

namespace vantelo::app {

void wire_dashboard(Application& app) {
    using namespace pages;
    auto* page = new DashboardPage(
        [&app] { return summarize_day(app.store, app.publish_record_store, app.desk, app.task_service.task_files()); },
        app.window.page_parent(shell::PageId::Dashboard));
    app.window.set_page(shell::PageId::Dashboard, page, [&app, page] {
        app.views.dashboard_refreshed();
        page->refresh_dashboard();
    });
    QObject::connect(&app.views, &shell::ViewRefresh::dashboard_stale, page, [page] {
        if (page->isVisible()) page->refresh_dashboard();
    });
    QObject::connect(page, &DashboardPage::new_task_requested, &app.task_page, &shell::TaskPage::open_task_wizard);

    auto* check = new Preflight(
        {app.store, app.publish_record_store, app.account_service, app.log, app.views, app.prompts, app.clock},
        app.desk, app.task_service, &app.window);
    QObject::connect(page, &DashboardPage::preflight_requested, check, &Preflight::preflight);
    QObject::connect(&app.window, &shell::MainWindow::preflight_requested, check, &Preflight::preflight);
}

}  // namespace vantelo::app
