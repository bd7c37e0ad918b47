#include "app/wiring.h"
#include "pages/records/ui/records_page.h"

namespace vantelo::app {

using namespace shell;
using pages::PublishRecordsPage;

void wire_publish_records(Application& app) {
    const pages::FailureRetry retry(
        app.desk.context, app.publish_record_store, app.desk.options,
        [&app](const AccountTaskRequest& request) { return app.desk.starter.enqueue_account_task(request); });
    auto* page = new PublishRecordsPage(app.publish_record_store, retry, app.prompts, app.paths.runtime_log_file(),
                                        app.window.page_parent(PageId::Records));
    app.window.set_page(PageId::Records, page, [page] { page->refresh_publish_records(); });
    // A hidden page catches up when it is switched to.
    QObject::connect(&app.views, &ViewRefresh::publish_records_stale, page, [page] {
        if (page->isVisible()) page->refresh_publish_records();
    });
    QObject::connect(page, &PublishRecordsPage::retry_queued, &app.window,
                     [&app] { app.window.switch_page(PageId::Tasks); });
}

}  // namespace vantelo::app
