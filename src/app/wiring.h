// One function per feature, each in a file of its own under wiring/. The Application's constructor calls them.
#pragma once

#include "app/application.h"

namespace vantelo::shell {
class UpdateFlow;
}

namespace vantelo::pages {
class AccountsPage;
}

namespace vantelo::violation {
class MaintenanceBarrier;
}

namespace vantelo::app {

shell::TaskPage& add_task_page(Application& app);
void wire_publishing(Application& app);
void wire_task_pool(Application& app);
void wire_publish_records(Application& app);

// Runs the location search over `parent`, and returns the location that it saved into the library.
using AddPoiPrompt = std::function<std::optional<PoiItem>(QWidget* parent)>;
AddPoiPrompt wire_poi_library(Application& app);
void wire_task_wizard(Application& app, AddPoiPrompt add_poi);

pages::AccountsPage& wire_accounts(Application& app);
void wire_import(Application& app, pages::AccountsPage& accounts, violation::MaintenanceBarrier& barrier);
void wire_website(Application& app);

void wire_dashboard(Application& app);
violation::MaintenanceBarrier& wire_violation_monitor(Application& app);
void wire_toolbox(Application& app);
shell::UpdateFlow& wire_update(Application& app);
void wire_settings(Application& app, shell::UpdateFlow& updates);

// After all others.
void wire_shutdown(Application& app);

}  // namespace vantelo::app
