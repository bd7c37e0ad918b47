#include "app/application.h"
#include "app/wiring.h"
#include "toolbox/ui/toolbox_page.h"

namespace vantelo::app {

void wire_toolbox(Application& app) {
    auto* page = new toolbox::MediaToolboxPrototype(app.prompts, app.clock, app.endpoints.ffmpeg_path,
                                                    app.window.page_parent(shell::PageId::Toolbox));
    app.window.set_page(shell::PageId::Toolbox, page);
    app.shutdown.add(shell::ShutdownStage::BackgroundWork, [page] { page->shutdown_toolbox(); });
}

}  // namespace vantelo::app
