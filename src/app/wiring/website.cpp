#include "shell/website.h"
#include "app/wiring.h"

namespace vantelo::app {

void wire_website(Application& app) {
    QObject::connect(&app.window, &shell::MainWindow::website_requested, [&app] {
        shell::open_external_website(app.prompts, shell::current_oem_website_url(app.member_record, app.store),
                                     "云剪辑官网");
    });
}

}  // namespace vantelo::app
