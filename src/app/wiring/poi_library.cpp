#include <QStatusBar>

#include "app/wiring.h"
#include "pages/library/ui/poi_library_page.h"

namespace vantelo::app {

using pages::PoiLibraryPage;

AddPoiPrompt wire_poi_library(Application& app) {
    // A changed service address takes effect at the next start.
    const auto search_client = [url = app.store.proxy_service_config().url, ca_file = app.endpoints.ca_file] {
        return authoring::DouyinPoiSearchClient(url, net::HttpClient(ca_file));
    };
    if (app.options.health_check) search_client();

    auto* page =
        new PoiLibraryPage(app.store, search_client, app.prompts, app.window.page_parent(shell::PageId::PoiLibrary));
    app.window.set_page(shell::PageId::PoiLibrary, page, [page] { page->refresh_poi_library(); });
    QObject::connect(&app.views, &shell::ViewRefresh::poi_library_stale, page, &PoiLibraryPage::refresh_poi_library);
    QObject::connect(page, &PoiLibraryPage::status_message, &app.window,
                     [&app](const QString& text) { app.window.statusBar()->showMessage(text, 5000); });
    return [page](QWidget* parent) { return page->prompt_add_poi(parent); };
}

}  // namespace vantelo::app
