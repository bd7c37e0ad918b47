#include "app/wiring.h"

namespace vantelo::app {

using namespace shell;

TaskPage& add_task_page(Application& app) {
    auto* page =
        new TaskPage(app.desk, app.task_service, app.publish_record_store, app.window.page_parent(PageId::Tasks));
    app.window.set_page(PageId::Tasks, page, [page] { page->refresh_task_page(); });
    QObject::connect(&app.window, &MainWindow::layout_changed, page, &TaskPage::apply_layout);
    QObject::connect(&app.window, &MainWindow::new_task_requested, page, &TaskPage::open_task_wizard);
    return *page;
}

void wire_publishing(Application& app) {
    QObject::connect(&app.desk.sms, &SmsHold::began, &app.window, [&app] { app.window.switch_page(PageId::Tasks); });
    app.desk.start_timers();
    app.shutdown.add(ShutdownStage::Timers, [&app] { app.task_page.cancel_batch_start(); });
    app.shutdown.add(ShutdownStage::Publishing, [&app] { app.desk.shut_down(); });
}

}  // namespace vantelo::app
