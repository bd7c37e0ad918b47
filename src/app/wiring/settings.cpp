#include "app/application.h"
#include "app/wiring.h"
#include "pages/settings/ui/ai_settings_box.h"
#include "pages/settings/ui/member_box.h"
#include "pages/settings/ui/settings_page.h"
#include "pages/settings/ui/whitelist_box.h"
#include "shell/app_identity.h"
#include "violation/statistics/bootstrap.h"

namespace vantelo::app {

void wire_settings(Application& app, shell::UpdateFlow& updates) {
    using namespace pages;
    const net::HttpClient http(app.endpoints.ca_file);
    const auto bind = [http, url = app.endpoints.statistics_base_url](const BindingRequest& request) {
        return violation::bootstrap_statistics_sync(http, {.service_url = url,
                                                           .username = request.member.username,
                                                           .password = request.password,
                                                           .client_installation_id = request.client_installation_id,
                                                           .client_version = shell::APP_VERSION,
                                                           .machine_code = request.machine_code,
                                                           .expected_user_id = request.member.user_id,
                                                           .stop = request.stop});
    };
    app.window.set_page(shell::PageId::Settings,
                        build_settings({make_run_options_box(app.desk.options),
                                        new WhitelistBox(app.store, app.account_service, app.prompts),
                                        new AiSettingsBox(app.store, http, app.prompts),
                                        new MemberBox(app.store, bind, app.prompts), make_update_box(updates)},
                                       app.window.page_parent(shell::PageId::Settings)));
}

}  // namespace vantelo::app
