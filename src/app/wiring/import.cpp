#include "app/application.h"
#include "app/wiring.h"
#include "base/background_job.h"
#include "pages/accounts/ui/accounts_page.h"
#include "pages/import/ui/import_flow.h"
#include "violation/control/maintenance_barrier.h"

namespace vantelo::app {

void wire_import(Application& app, pages::AccountsPage& accounts, violation::MaintenanceBarrier& barrier) {
    const auto busy = [&app] {
        return !app.desk.jobs.idle() || app.task_page.batch_start_pending() || app.desk.maintenance.raised() ||
               !BackgroundJob::wait_for_all(0.5s);
    };
    const auto set_schedule_held = [&barrier](bool held) { held ? barrier.stop_timers() : barrier.start_timers(); };
    const pages::ImportSurroundings around{app.paths, app.store, app.views, app.prompts,
                                           app.clock, app.log,   busy,      set_schedule_held};
    QObject::connect(&accounts, &pages::AccountsPage::import_requested, &app.window,
                     [&app, around] { pages::import_old_user_data(around, &app.window); });
}

}  // namespace vantelo::app
