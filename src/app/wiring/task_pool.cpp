#include "app/wiring.h"
#include "authoring/pool/ui/task_pool_dialog.h"

namespace vantelo::app {

void wire_task_pool(Application& app) {
    app.task_page.dialogs().show_task_pool = [&app](const QString& task_path) {
        authoring::TaskPoolDialog(task_path, app.desk.context, app.publish_record_store, &app.window).exec();
    };
}

}  // namespace vantelo::app
