#include <QCoreApplication>

#include "app/wiring.h"

namespace vantelo::app {

void wire_shutdown(Application& app) {
    // Also the work of dialogs that have been closed, which no feature holds a handle of.
    app.shutdown.add(shell::ShutdownStage::Last, [] {
        BackgroundJob::cancel_all();
        BackgroundJob::wait_for_all(6s);
    });
    app.shutdown.add(shell::ShutdownStage::Last, [&app] { app.log.flush_pending_logs(); });

    QObject::connect(&app.window, &shell::MainWindow::closing, [&app] {
        app.log.flush_pending_logs();
        // It takes effect after the steps, and also when one of them throws.
        QCoreApplication::quit();
        app.shutdown.run();
    });
}

}  // namespace vantelo::app
