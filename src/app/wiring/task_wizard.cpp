#include "app/wiring.h"
#include "authoring/wizard/ui/publish_task_dialog.h"
#include "base/text.h"

namespace vantelo::app {

void wire_task_wizard(Application& app, AddPoiPrompt add_poi) {
    const auto run_wizard = [&app, add_poi = std::move(add_poi)](const QString& edit_path) {
        // The settings page may have changed the member since the start.
        const QString user_id = first_non_empty({app.store.member_auth().user_id, app.member_record.user_id});
        authoring::PublishTaskDialog wizard({app.store, app.task_service, app.publish_record_store, app.desk.jobs,
                                             app.prompts, app.clock, app.paths, app.endpoints, user_id},
                                            add_poi, edit_path, &app.window);
        return wizard.exec() == QDialog::Accepted;
    };
    app.task_page.dialogs().create_task = [run_wizard] { return run_wizard({}); };
    app.task_page.dialogs().edit_task = run_wizard;
}

}  // namespace vantelo::app
