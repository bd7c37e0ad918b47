#include <QTimer>

#include "app/wiring.h"
#include "base/text.h"
#include "pages/records/ui/records_page.h"
#include "shell/startup/records_check.h"

namespace vantelo::app {

using namespace shell;
using pages::PublishRecordsPage;

namespace {

// Before any worker starts. A notice stands, and holds every run, until the operator has closed its box.
void check_records_at_start(Application& app) {
    const RecordsCheck check = check_publish_records(app.publish_record_store);
    for (const QString& line : check.log_lines) app.log.append_log(line);
    if (check.notice.isEmpty() || app.options.health_check) return;
    QTimer::singleShot(0, &app.window, [&app, notice = check.notice] {
        app.prompts.warning("发布记录库已恢复", notice);
        try {
            app.publish_record_store.acknowledge_replacement_notices();
        } catch (const std::exception& error) {
            app.log.append_log(fmt("发布记录库的提示未能标记为已读：{}", error_message(error)));
        }
    });
}

}  // namespace

void wire_publish_records(Application& app) {
    check_records_at_start(app);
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
