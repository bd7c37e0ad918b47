#include "app/application.h"
#include "app/wiring.h"
#include "shell/update/update_flow.h"

namespace vantelo::app {

shell::UpdateFlow& wire_update(Application& app) {
    using shell::UpdateFlow;
    const auto publishing_busy = [&app] { return !app.desk.jobs.idle() || app.task_page.batch_start_pending(); };
    auto& updates =
        app.own<UpdateFlow>(app.paths, net::HttpClient(app.endpoints.ca_file), app.prompts, publishing_busy);
    if (app.options.health_check && !updates.configuration_error().isEmpty())
        throw shell::UpdateError(updates.configuration_error());

    QObject::connect(&updates, &UpdateFlow::log, &app.log, &shell::RunLog::append_log);
    QObject::connect(&updates, &UpdateFlow::handed_over, &app.window, &QWidget::close);
    app.shutdown.add(shell::ShutdownStage::BackgroundWork, [&updates] { updates.shut_down(); });
    if (!app.options.health_check) updates.schedule_automatic_check();
    return updates;
}

}  // namespace vantelo::app
