// One function per feature, each in a file of its own under wiring/. The Application's constructor calls them.
#pragma once

#include "app/application.h"

namespace vantelo::app {

shell::TaskPage& add_task_page(Application& app);
void wire_publishing(Application& app);

void wire_website(Application& app);

// After all others.
void wire_shutdown(Application& app);

}  // namespace vantelo::app
